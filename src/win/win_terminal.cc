#include "win/win_terminal.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "dos/stream_keys.h"
#include "win/win_console_keys.h"
#include "win/win_console_screen.h"

namespace trwk {

namespace {

constexpr int kAnimationStepMs = 15;
constexpr int kMouseButtonPauseMs = 200;
constexpr ULONGLONG kBellIntervalMs = 250;
constexpr DWORD kInputPollMs = 50;  // how soon a break is seen while waiting

std::atomic<BreakFlag*> handler_flag{nullptr};

// Runs on a thread of its own that the system starts.
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (BreakFlag* flag = handler_flag.load()) flag->Set();
      return TRUE;
    default:
      // The window closes, or the user logs off: the process ends after
      // this, so the console gets its state back now.
      ConsoleScreen::Restore();
      return FALSE;
  }
}

LONG WINAPI OnFault(EXCEPTION_POINTERS*) {
  ConsoleScreen::Restore();
  return EXCEPTION_CONTINUE_SEARCH;
}

// Ctrl-C and Ctrl-Break set the break flag while the program runs.
class BreakHandling {
 public:
  explicit BreakHandling(BreakFlag& flag) {
    handler_flag.store(&flag);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    previous_filter_ = SetUnhandledExceptionFilter(OnFault);
  }
  ~BreakHandling() {
    SetUnhandledExceptionFilter(previous_filter_);
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    handler_flag.store(nullptr);
  }
  BreakHandling(const BreakHandling&) = delete;
  BreakHandling& operator=(const BreakHandling&) = delete;

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter_ = nullptr;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetConsoleMode(handle, &mode) != 0;
}

void WaitMs(BreakFlag& flag, int ms) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    if (flag.IsSet()) return;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    const ULONGLONG left = deadline - now;
    Sleep(static_cast<DWORD>(left < kInputPollMs ? left : kInputPollMs));
  }
}

// Writes all of `bytes`; output that cannot be written is dropped.
void WriteAll(HANDLE out, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &n,
                   nullptr) ||
        n == 0) {
      return;
    }
    bytes.remove_prefix(n);
  }
}

// The full-screen terminal in a Windows console. `trailer_out`, when
// given, is where the trailer goes instead of the console: standard output
// sent elsewhere while a person is at the console.
class ConsoleTerminal : public Terminal {
 public:
  ConsoleTerminal(HANDLE in, HANDLE out, BreakFlag& break_flag,
                  HANDLE trailer_out = INVALID_HANDLE_VALUE)
      : in_(in),
        trailer_out_(trailer_out),
        break_flag_(break_flag),
        screen_(out),
        breaks_(break_flag) {
    GetConsoleMode(in_, &in_mode_);
    // Window and mouse events to us; Ctrl-C to the control handler; no
    // quick edit, which would take the mouse for selecting text.
    SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT |
                            ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
    DWORD buttons = 0;
    has_mouse_ = GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
  }
  ~ConsoleTerminal() override { HandBack(); }

  void ScreenChanged(const TextScreen& screen) override {
    if (screen_.FrameDue()) ShowNow(screen);
  }
  void ShowNow(const TextScreen& screen) override {
    TakeWindowEvents();
    screen_.Show(screen);
  }

  KeyEvent ReadKey(const TextScreen& screen) override {
    keys_.StartWait();
    ShowNow(screen);
    for (;;) {
      if (break_flag_.IsSet()) return KeyEvent::Break();
      if (!pending_.empty()) {
        const KeyEvent key = pending_.front();
        pending_.pop_front();
        if (key.kind == KeyEvent::Kind::kMouse &&
            (key.value == mouse::kLeftButton ||
             key.value == mouse::kRightButton)) {
          WaitMs(break_flag_, kMouseButtonPauseMs);
        }
        return key;
      }
      if (WaitForSingleObject(in_, kInputPollMs) != WAIT_OBJECT_0) continue;
      if (!ReadRecords()) return KeyEvent::EndOfInput();
      screen_.Show(screen);  // after a change of the window's size
    }
  }

  void DrainKeys() override {
    FlushConsoleInputBuffer(in_);
    pending_.clear();
  }
  bool HasMouse() const override { return has_mouse_; }
  void Pause(const TextScreen& screen, int ms) override {
    ShowNow(screen);
    WaitMs(break_flag_, ms);
  }
  void AnimationStep(const TextScreen& screen) override {
    ShowNow(screen);
    WaitMs(break_flag_, kAnimationStepMs);
  }
  void Beep() override {
    const ULONGLONG now = GetTickCount64();
    if (now - last_bell_ms_ < kBellIntervalMs) return;
    last_bell_ms_ = now;
    MessageBeep(MB_OK);
  }
  void StartTone(int) override { Beep(); }
  void StopTone() override {}

  void Finish(const TextScreen& screen, std::string_view trailer) override {
    if (finished_) return;
    TakeWindowEvents();
    SetConsoleMode(in_, in_mode_);
    finished_ = true;
    if (trailer_out_ == INVALID_HANDLE_VALUE) {
      screen_.Finish(screen, trailer);
      return;
    }
    screen_.Finish(screen, {});
    WriteAll(trailer_out_, trailer);
  }

 private:
  void HandBack() {
    if (finished_) return;
    finished_ = true;
    SetConsoleMode(in_, in_mode_);
    ConsoleScreen::Restore();
  }

  // Reads what the console has; keys go to pending_. False when the input
  // cannot be read any more.
  bool ReadRecords() {
    INPUT_RECORD records[32];
    DWORD count = 0;
    if (!ReadConsoleInputW(in_, records, 32, &count)) return false;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        screen_.Invalidate();
        continue;
      }
      if (std::optional<KeyEvent> key = keys_.Feed(records[i])) {
        pending_.push_back(*key);
      }
    }
    return true;
  }

  // A change of the window's size waiting in the input: draw anew.
  void TakeWindowEvents() {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &count) || count == 0) return;
    INPUT_RECORD records[32];
    if (!PeekConsoleInputW(in_, records, 32, &count)) return;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        ReadRecords();
        return;
      }
    }
  }

  HANDLE in_;
  HANDLE trailer_out_;
  DWORD in_mode_ = 0;
  BreakFlag& break_flag_;
  ConsoleScreen screen_;
  BreakHandling breaks_;
  ConsoleKeys keys_;
  std::deque<KeyEvent> pending_;
  bool has_mouse_ = false;
  bool finished_ = false;
  ULONGLONG last_bell_ms_ = 0;
};

// The bytes of standard input when it is a file or a pipe. A read waits
// as long as it takes; the end of the input, or a broken pipe, ends it.
class HandleByteSource : public ByteSource {
 public:
  explicit HandleByteSource(HANDLE in) : in_(in) {}

  int Get(int) override {
    if (has_put_back_) {
      has_put_back_ = false;
      return put_back_;
    }
    if (next_ == end_) {
      DWORD n = 0;
      if (!ReadFile(in_, buffer_, sizeof buffer_, &n, nullptr) || n == 0) {
        return kEnd;
      }
      next_ = 0;
      end_ = n;
    }
    return static_cast<uint8_t>(buffer_[next_++]);
  }
  void Unget(uint8_t byte) override {
    has_put_back_ = true;
    put_back_ = byte;
  }

 private:
  HANDLE in_;
  char buffer_[4096];
  DWORD next_ = 0;
  DWORD end_ = 0;
  bool has_put_back_ = false;
  uint8_t put_back_ = 0;
};

// The terminal of an unattended run: standard input is a file or a pipe,
// its keys read as dos/stream_keys.h reads them on every host.
class StreamTerminal : public Terminal {
 public:
  StreamTerminal(HANDLE in, HANDLE out, bool draw_screen, BreakFlag& break_flag)
      : in_(in), out_(out), break_flag_(break_flag), breaks_(break_flag) {
    if (draw_screen) screen_ = std::make_unique<ConsoleScreen>(out);
  }
  ~StreamTerminal() override {
    if (screen_) ConsoleScreen::Restore();
  }

  void ScreenChanged(const TextScreen& screen) override {
    if (screen_ && screen_->FrameDue()) ShowNow(screen);
  }
  void ShowNow(const TextScreen& screen) override {
    if (screen_) screen_->Show(screen);
  }
  KeyEvent ReadKey(const TextScreen& screen) override {
    ShowNow(screen);
    for (;;) {
      if (break_flag_.IsSet()) return KeyEvent::Break();
      const StreamKeys::Step step = keys_.Next(input_);
      if (step.kind == StreamKeys::Step::Kind::kKey) return step.key;
    }
  }
  // The rest of a script is the user's typing to come, not typed ahead:
  // nothing is dropped.
  void DrainKeys() override {}
  bool HasMouse() const override { return false; }
  void Pause(const TextScreen& screen, int) override { ShowNow(screen); }
  void AnimationStep(const TextScreen& screen) override { ShowNow(screen); }
  void Beep() override {}
  void StartTone(int) override {}
  void StopTone() override {}

  void Finish(const TextScreen& screen, std::string_view trailer) override {
    if (finished_) return;
    finished_ = true;
    if (screen_) {
      screen_->Finish(screen, trailer);
      return;
    }
    WriteAll(out_, trailer);
  }

 private:
  HANDLE in_;
  HANDLE out_;
  BreakFlag& break_flag_;
  BreakHandling breaks_;
  std::unique_ptr<ConsoleScreen> screen_;  // null: nothing is drawn
  HandleByteSource input_{in_};
  StreamKeys keys_;
  bool finished_ = false;
};

}  // namespace

bool ScreenOnStandardOutput() {
  return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::unique_ptr<Terminal> CreateWindowsTerminal(BreakFlag& break_flag) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool keyboard = IsConsole(in);
  const bool screen = IsConsole(out);
  if (keyboard && screen) {
    return std::make_unique<ConsoleTerminal>(in, out, break_flag);
  }
  if (keyboard) {
    // Standard output goes elsewhere but a person is at the console: the
    // screen is the console's own (as a pager draws), the trailer still
    // goes to standard output with the rest of the output. The console's
    // handle stays open for the rest of the process.
    static const HANDLE console = CreateFileW(
        L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (IsConsole(console)) {
      return std::make_unique<ConsoleTerminal>(in, console, break_flag, out);
    }
  }
  return std::make_unique<StreamTerminal>(in, out, screen, break_flag);
}

}  // namespace trwk
