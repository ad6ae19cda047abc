/*
 * Takes the terminal over and gives it back, from normal code and signal handlers alike, with the
 * state in static storage that both can reach. The constructor fills g_held completely, then sets
 * g_active, then enters; Leave and EnterFromSignal do nothing while g_active is false. A leave for
 * good clears the flag, so whichever of End or a handler comes first does the work and later calls
 * find nothing to do.
 */
#include "tty/terminal_session.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "tty/terminal_output.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRWK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRWK_SANITIZED 1
#endif
#endif
#ifdef TRWK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace trwk {

namespace {

// Everything the signal handlers need, in plain static storage.
struct HeldTerminal {
  int in_fd = -1;
  int out_fd = -1;
  // False when in_fd is negative or tcgetattr fails; the input's modes are then never touched.
  bool has_modes = false;
  termios cooked{};
  termios raw{};
  // A fixed array, because a handler must not allocate. CopyBytes cuts longer text at 128 bytes,
  // so the mode strings have to fit.
  char enter[128] = {};
  std::size_t enter_length = 0;
  char leave[128] = {};
  std::size_t leave_length = 0;
  int held_stderr = -1;  // where standard error goes meanwhile
  int real_stderr = -1;  // the real one, kept aside
};

HeldTerminal g_held;
// True from the end of the constructor's setup until the first leave for good. A temporary leave
// keeps it set, which is what lets EnterFromSignal take the terminal again.
std::atomic<bool> g_active{false};
std::atomic<int> g_park_row{0};
std::atomic<bool> g_park_line_end{false};

// Moves the cursor to the park place, with async-signal-safe writes only.
void Park() {
  const int row = g_park_row.load();
  if (row <= 0) return;
  char bytes[32];
  std::size_t length = 0;
  bytes[length++] = '\x1b';
  bytes[length++] = '[';
  char digits[12];
  int count = 0;
  // The number is built by hand, since snprintf is not async-signal-safe. Digits come out last
  // first: row 25 stores 5, then 2, and the next loop turns them round to send ESC [25;1H.
  for (int n = row; n > 0 && count < 10; n /= 10) {
    digits[count++] = static_cast<char>('0' + n % 10);
  }
  while (count > 0) bytes[length++] = digits[--count];
  bytes[length++] = ';';
  bytes[length++] = '1';
  bytes[length++] = 'H';
  if (g_park_line_end.load()) {
    bytes[length++] = '\r';
    bytes[length++] = '\n';
  }
  WriteAll(g_held.out_fd, {bytes, length});
}

void CopyBytes(const std::string& from, char* to, std::size_t capacity,
               std::size_t* length) {
  *length = std::min(from.size(), capacity);
  std::memcpy(to, from.data(), *length);
}

// Points descriptor 2 at a file in memory and keeps a duplicate of the real one. If any step
// fails, standard error stays where it was and held_stderr stays -1, which tells ReleaseStderr to
// do nothing.
void HoldStderr() {
  if (!isatty(STDERR_FILENO)) return;  // it goes elsewhere already
  const int held = memfd_create("tarnowick-stderr", MFD_CLOEXEC);
  if (held < 0) return;
  // The duplicate is numbered 3 or higher, clear of the standard descriptors, and is closed on
  // exec.
  const int real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real < 0 || dup2(held, STDERR_FILENO) < 0) {
    close(held);
    if (real >= 0) close(real);
    return;
  }
  g_held.held_stderr = held;
  g_held.real_stderr = real;
}

// Puts the real standard error back and writes out what was held.
void ReleaseStderr() {
  if (g_held.held_stderr < 0) return;
  // The real descriptor must be back first, or the loop would write the held text into the file it
  // is reading.
  dup2(g_held.real_stderr, STDERR_FILENO);
  char buffer[4096];
  off_t offset = 0;
  ssize_t n;
  // The writes through descriptor 2 moved the shared file offset to the end, so pread is given its
  // own offset, starting at 0.
  while ((n = pread(g_held.held_stderr, buffer, sizeof buffer, offset)) > 0) {
    WriteAll(STDERR_FILENO, {buffer, static_cast<std::size_t>(n)});
    offset += n;
  }
  close(g_held.held_stderr);
  close(g_held.real_stderr);
  g_held.held_stderr = -1;
  g_held.real_stderr = -1;
}

#ifdef TRWK_SANITIZED
// A sanitizer's report ends the process without running destructors.
void OnSanitizerDeath() { TerminalSession::LeaveFromSignal(true); }
#endif

}  // namespace

std::string TerminalSession::MouseOn() {
  return "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
}

std::string TerminalSession::MouseOff() {
  return "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
}

std::string TerminalSession::ScreenReset(bool mouse, bool cursor_shapes,
                                         std::string_view line_drawing_off) {
  std::string bytes(line_drawing_off);
  bytes += "\x1b[0m";
  if (mouse) bytes += MouseOff();
  if (cursor_shapes) bytes += "\x1b[0 q";
  bytes += "\x1b[?25h";
  return bytes;
}

termios TerminalSession::RawModes(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP |
                                        INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // NOFLSH keeps keys already typed when Ctrl-C raises its signal.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = 3;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // A read returns as soon as one byte is there, with no timer between bytes.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

TerminalSession::TerminalSession(const Setup& setup) {
  g_held = HeldTerminal{};
  g_held.in_fd = setup.in_fd;
  g_held.out_fd = setup.out_fd;
  CopyBytes(setup.enter, g_held.enter, sizeof g_held.enter,
            &g_held.enter_length);
  CopyBytes(setup.leave, g_held.leave, sizeof g_held.leave,
            &g_held.leave_length);
  if (setup.in_fd >= 0 && tcgetattr(setup.in_fd, &g_held.cooked) == 0) {
    g_held.raw = RawModes(g_held.cooked);
    g_held.has_modes = true;
  }
  if (setup.hold_stderr) HoldStderr();
  // Set before entering, because EnterFromSignal returns at once while this is false.
  g_active.store(true);
  EnterFromSignal();
#ifdef TRWK_SANITIZED
  __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
}

TerminalSession::~TerminalSession() { End(); }

void TerminalSession::End() {
#ifdef TRWK_SANITIZED
  __sanitizer_set_death_callback(nullptr);
#endif
  Leave(true, false);
}

void TerminalSession::SetParkPlace(int row, bool line_end) {
  // The line end is stored first: when the row was 0, a handler coming between the two stores
  // still moves nothing.
  g_park_line_end.store(line_end);
  g_park_row.store(row);
}

void TerminalSession::LeaveFromSignal(bool for_good) { Leave(for_good, true); }

void TerminalSession::Leave(bool for_good, bool park) {
  // The exchange reads and clears in one step, so two leaves for good cannot both pass, even when
  // a handler interrupts End.
  const bool active = for_good ? g_active.exchange(false) : g_active.load();
  if (!active) return;
  WriteAll(g_held.out_fd, {g_held.leave, g_held.leave_length});
  if (park) Park();
  // TCSADRAIN lets the bytes written above go out before the modes change.
  if (g_held.has_modes) tcsetattr(g_held.in_fd, TCSADRAIN, &g_held.cooked);
  if (for_good) ReleaseStderr();
}

void TerminalSession::EnterFromSignal() {
  if (!g_active.load()) return;
  if (g_held.has_modes) tcsetattr(g_held.in_fd, TCSANOW, &g_held.raw);
  WriteAll(g_held.out_fd, {g_held.enter, g_held.enter_length});
}

}  // namespace trwk
