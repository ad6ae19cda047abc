#include "screen/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/colours.h"
#include "base/key_event.h"
#include "base/text_screen.h"

namespace trwk {

namespace {

constexpr uint8_t kPadChar = 250;
constexpr int kFrameFg = kWhite;
constexpr int kFrameBg = kBlack;
constexpr int kFieldFg = kBlack;
constexpr int kFieldBg = kLightGrey;
constexpr std::size_t kMaxPrompt = 80;

// Callers give widths of 1 to 80 cells; anything else is brought into range
// so the cursor arithmetic below always has a cell to stand on.
int FieldWidth(int length) { return std::clamp(length, 1, kScreenColumns); }

// Enter and the mouse's left button accept the field. So does an ordinary
// key of code 133 (typed on the numeric keypad): the PC's key reader gives
// the left button that same code.
bool Accepts(const KeyEvent& key) {
  return key.IsChar(ascii::kEnter) || key.IsMouse(mouse::kLeftButton) ||
         key.IsChar(mouse::kLeftButton);
}

// The text padded with PadChar to the field's width. A longer text (a
// cancelled call on a value longer than the field) is cut at the field's
// end, so nothing is ever drawn past the field.
void DrawField(WindowKit& kit, int column, int row, std::size_t length,
               uint8_t attr, std::string_view text) {
  std::string cells(text.substr(0, std::min(text.size(), length)));
  cells.append(length - cells.size(), static_cast<char>(kPadChar));
  kit.PutTextAttr(column, row, attr, cells);
}

// The edit state of one call. Cursor is the 1-based cell of the field.
class FieldEdit {
 public:
  FieldEdit(WindowKit& kit, int column, int row, int length, uint8_t attr,
            std::string_view value)
      : kit_(kit),
        column_(column),
        row_(row),
        length_(static_cast<std::size_t>(length)),
        attr_(attr),
        work_(value.substr(0, std::min(value.size(), length_))) {
    cursor_ = work_.size() < length_ ? work_.size() + 1 : length_;
  }

  // Runs the loop; true when the field ends accepted.
  bool Run() {
    kit_.LineCursor();
    Redraw();
    for (;;) {
      const KeyEvent key = kit_.ReadKey();
      if (Accepts(key)) return true;
      if (!Act(key)) return false;
    }
  }

  const std::string& work() const { return work_; }

 private:
  // Act, MouseAction and OrdinaryKey give false when the key cancels the
  // field; no extended key cancels it.
  bool Act(const KeyEvent& key) {
    switch (key.kind) {
      case KeyEvent::Kind::kChar:
        return OrdinaryKey(key.value);
      case KeyEvent::Kind::kScan:
        ExtendedKey(key.value);
        return true;
      case KeyEvent::Kind::kMouse:
        return MouseAction(key.value);
      case KeyEvent::Kind::kBreak:
      case KeyEvent::Kind::kEndOfInput:
        break;  // the console's key reader ends the run on these
    }
    return true;
  }

  void ExtendedKey(uint8_t scan_code) {
    switch (scan_code) {
      case scan::kRight:
        StepRight();
        break;
      case scan::kLeft:
        StepLeft();
        break;
      case scan::kHome:
        MoveTo(1);
        break;
      case scan::kEnd:
        if (cursor_ < length_) {
          MoveTo(work_.size() < length_ ? work_.size() + 1 : length_);
        }
        break;
      case scan::kIns:
        insert_ = !insert_;
        if (insert_) {
          kit_.BlockCursor();
        } else {
          kit_.LineCursor();
        }
        break;
      case scan::kDel:
        if (cursor_ <= work_.size()) {
          work_.erase(cursor_ - 1, 1);
          Redraw();
        }
        break;
      case scan::kAltD:
        work_.clear();
        cursor_ = 1;
        Redraw();
        break;
      default:
        ErrorTone(kit_.console());
        break;
    }
  }

  bool MouseAction(uint8_t action) {
    switch (action) {
      case mouse::kRight:
        StepRight();
        break;
      case mouse::kLeft:
        StepLeft();
        break;
      case mouse::kRightButton:
        return false;
      case mouse::kUp:
      case mouse::kDown:
        break;
      default:
        ErrorTone(kit_.console());
        break;
    }
    return true;
  }

  bool OrdinaryKey(uint8_t code) {
    if (code == ascii::kEsc) return false;
    if (code == ascii::kBackspace) {
      if (cursor_ > 1) {
        --cursor_;
        work_.erase(cursor_ - 1, 1);
        Redraw();
      }
    } else if (code >= ascii::kBlank) {
      Type(static_cast<char>(code));
    }
    // Other control codes are dropped without a tone.
    return true;
  }

  void StepRight() {
    if (cursor_ < length_ && cursor_ <= work_.size()) MoveTo(cursor_ + 1);
  }

  void StepLeft() {
    if (cursor_ > 1) MoveTo(cursor_ - 1);
  }

  void Type(char ch) {
    if (insert_) {
      if (work_.size() < length_) {
        work_.insert(cursor_ - 1, 1, ch);
        if (cursor_ < length_) ++cursor_;
      }
    } else {
      if (cursor_ <= work_.size()) work_.erase(cursor_ - 1, 1);
      work_.insert(cursor_ - 1, 1, ch);
      if (cursor_ < length_) ++cursor_;
    }
    Redraw();
  }

  void MoveTo(std::size_t cell) {
    cursor_ = cell;
    kit_.console().MoveCursor(column_ + static_cast<int>(cursor_) - 1, row_);
  }

  void Redraw() {
    DrawField(kit_, column_, row_, length_, attr_, work_);
    MoveTo(cursor_);
  }

  WindowKit& kit_;
  const int column_;
  const int row_;
  const std::size_t length_;
  const uint8_t attr_;
  std::string work_;
  std::size_t cursor_ = 1;
  bool insert_ = false;
};

}  // namespace

void ErrorTone(Console& console) {
  console.StartTone(500);
  console.Pause(50);
  console.StopTone();
}

void PlacePrompt(WindowKit& kit, int* column, int* row, int frame_style,
                 std::string_view prompt, int length) {
  length = FieldWidth(length);
  if (*row - 1 < 1 || *row - 1 > kScreenRows) *row = 2;
  // Beyond what the callers ask for: keep the bottom line on the screen.
  if (*row + 1 > kScreenRows) *row = kScreenRows - 1;
  if (*column == 0) *column = 2;
  // Beyond what the callers ask for: a frame wider than the screen loses
  // prompt characters, and one that would pass column 80 moves left, so
  // that the field always ends by column 80.
  const int max_prompt = std::max(0, kScreenColumns - 2 - length);
  if (static_cast<int>(prompt.size()) > max_prompt) {
    prompt = prompt.substr(0, static_cast<std::size_t>(max_prompt));
  }
  const int n = static_cast<int>(prompt.size());
  const int width = length + n + 1;
  if (*column + width > kScreenColumns) {
    *column = std::max(1, kScreenColumns - width);
  }
  kit.DrawFilledBox(*column, *row - 1,
                    std::min(*column + width, kScreenColumns), *row + 1,
                    kFrameFg, kFrameBg, frame_style);
  if (n > 0) {
    kit.PutTextAttr(*column + 1, *row,
                    WindowKit::ColourAttr(kFrameFg, kFrameBg), prompt);
  }
  *column = std::min(*column + 1 + n, kScreenColumns + 1 - length);
}

void EditField(WindowKit& kit, int column, int row, int length, int fg, int bg,
               std::string* value) {
  length = FieldWidth(length);
  const uint8_t attr = WindowKit::ColourAttr(fg, bg);
  const WindowKit::CursorInfo saved = kit.ReadCursor();
  FieldEdit edit(kit, column, row, length, attr, *value);
  if (edit.Run()) *value = edit.work();
  DrawField(kit, column, row, static_cast<std::size_t>(length), attr, *value);
  kit.console().MoveCursor(saved.column, saved.row);
  kit.SetCursorShape(saved.shape.top, saved.shape.bottom);
}

void ReadField(WindowKit& kit, int column, int row, int length,
               std::string_view prompt, int frame_style, std::string* value) {
  prompt = prompt.substr(0, std::min(prompt.size(), kMaxPrompt));
  PlacePrompt(kit, &column, &row, frame_style, prompt, length);
  EditField(kit, column, row, length, kFieldFg, kFieldBg, value);
}

}  // namespace trwk
