/*
 * Bytes fed to libvterm change its cell grid at once, while cursor, property and bell changes
 * arrive through callbacks that write into the object's Modes. Reads of cells, text and pen query
 * libvterm on demand, translating its 0-based positions and its colours into the 1-based cells and
 * colour indexes that callers use. Replies to terminal queries collect inside libvterm until they
 * are taken.
 */
#include "e2e/vt_screen.h"

#include <vterm.h>

#include <array>

#include "base/cp437.h"

namespace trwk::e2e {

namespace {

// ANSI colour order to PC colour numbers (the table is its own inverse).
constexpr std::array<int, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

int ColourIndex(const VTermColor& colour, bool is_fg) {
  // The default test must come first: a default colour also carries an indexed or RGB type and
  // would otherwise be returned as that.
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&colour)
            : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return 1000;  // an RGB colour: none of the PC's
}

int OnMoveCursor(VTermPos pos, VTermPos, int, void* user) {
  auto* modes = static_cast<VtScreen::Modes*>(user);
  modes->cursor_row = pos.row + 1;
  modes->cursor_column = pos.col + 1;
  return 1;
}

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* modes = static_cast<VtScreen::Modes*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      modes->cursor_visible = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      modes->cursor_blinks = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      modes->cursor_shape = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      modes->alternate_screen = value->boolean != 0;
      break;
    case VTERM_PROP_MOUSE:
      // The cast relies on Mouse listing its values in the order of libvterm's mouse property
      // numbers, from 0 for none.
      modes->mouse = static_cast<VtScreen::Mouse>(value->number);
      break;
    default:
      break;
  }
  // Returning 0 would make libvterm reject the property change, including a switch to the
  // alternate screen.
  return 1;
}

int OnBell(void* user) {
  ++static_cast<VtScreen::Modes*>(user)->bells;
  return 1;
}

// libvterm keeps the pointer to this table, so it must outlive every terminal. Entries are matched
// by position, not by name.
const VTermScreenCallbacks kCallbacks = {
    nullptr,       // damage
    nullptr,       // moverect
    OnMoveCursor,  // movecursor
    OnTermProp,    // settermprop
    OnBell,        // bell
    nullptr,       // resize
    nullptr,       // sb_pushline
    nullptr,       // sb_popline
};

}  // namespace

// Bold red (1) on blue (4) gives 4 | 8 = 12 and 1 << 4, so 0x1C, or 0x9C when blinking. Bright red
// (9) also gives 12, and bold adds nothing to it. Bright backgrounds, palette indexes from 16, RGB
// colours and reverse video all give -1.
int VtCell::DosAttr() const {
  int fg_pc;
  if (fg < 0) {
    fg_pc = 7;
  } else if (fg < 8) {
    fg_pc = kPcColour[static_cast<std::size_t>(fg)];
  } else if (fg < 16) {
    fg_pc = kPcColour[static_cast<std::size_t>(fg - 8)] + 8;
  } else {
    return -1;
  }
  if (bold) fg_pc |= 8;
  int bg_pc;
  if (bg < 0) {
    bg_pc = 0;
  } else if (bg < 8) {
    bg_pc = kPcColour[static_cast<std::size_t>(bg)];
  } else {
    return -1;
  }
  if (reverse) return -1;
  return fg_pc | (bg_pc << 4) | (blink ? 0x80 : 0);
}

VtScreen::VtScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Without this, libvterm refuses the switch to the alternate screen and OnTermProp never hears
  // of it.
  vterm_screen_enable_altscreen(screen_, 1);
  // Set before the reset, so that the initial properties it reports reach modes_. libvterm holds
  // the address of modes_, so the object must stay in place.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &modes_);
  vterm_screen_reset(screen_, 1);
}

// This also frees the screen and state layers, which belong to the VTerm.
VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

std::string VtScreen::TakeReplies() {
  std::string replies;
  char buffer[256];
  std::size_t n;
  // Reading removes the bytes from libvterm's buffer; 300 pending bytes come out as 256, then 44,
  // then 0 ends the loop.
  while ((n = vterm_output_read(vt_, buffer, sizeof buffer)) > 0) {
    replies.append(buffer, n);
  }
  return replies;
}

VtCell VtScreen::At(int column, int row) const {
  VtCell cell;
  // Outside the screen the result is a blank in default colours, so Text pads with spaces past the
  // right edge.
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return cell;
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  // Only the first code point is kept; combining marks are dropped.
  cell.ch = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  cell.fg = ColourIndex(raw.fg, true);
  cell.bg = ColourIndex(raw.bg, false);
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

std::string VtScreen::Text(int column, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) AppendUtf8(At(column + i, row).ch, &text);
  return text;
}

std::string VtScreen::RowText(int row) const { return Text(1, row, columns_); }

bool VtScreen::Contains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    // Rows are searched separately, so text that wraps onto the next row is not found.
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string VtScreen::Dump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) {
    dump += RowText(row);
    dump += '\n';
  }
  return dump;
}

VtCell VtScreen::Pen() const {
  VTermState* state = vterm_obtain_state(vt_);
  VtCell pen;
  // Reused for each query, so every result is copied out before the next call overwrites it.
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  pen.bold = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  pen.blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  pen.reverse = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  pen.fg = ColourIndex(value.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  pen.bg = ColourIndex(value.color, false);
  return pen;
}

}  // namespace trwk::e2e
