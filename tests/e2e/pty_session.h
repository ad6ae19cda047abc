#ifndef TARNOWICK_TESTS_E2E_PTY_SESSION_H_
#define TARNOWICK_TESTS_E2E_PTY_SESSION_H_

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/child_launch.h"
#include "e2e/vt_screen.h"

namespace trwk::e2e {

using std::chrono::milliseconds;

// Generous: the sanitizer builds run several times slower.
inline constexpr milliseconds kDefaultTimeout{15000};

// How to start the program under test.
struct SessionOptions {
  std::string program;  // the program to start; must be given
  std::vector<std::string> args;
  std::string working_dir;  // empty: the test's current directory
  // Added to a small clean environment (PATH, HOME, TERM, LANG, and the
  // sanitizers' options when set).
  std::vector<std::pair<std::string, std::string>> env;
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";  // empty: TERM is not set
  // "YYYY-MM-DD hh:mm:ss": the program's clock starts there (libfaketime).
  std::string fake_time;
  // A library preloaded into the program (after libfaketime), with its
  // settings in `env`: the fault library of faults/fault_shim.cc.
  std::string preload;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE); 0:
  // as it is.
  long file_size_limit = 0;
};

// The keys of the PC keyboard as an xterm sends them.
enum class Key {
  kEnter,
  kEsc,
  kTab,
  kBackspace,
  kCtrlC,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kIns,
  kDel,
  kPgUp,
  kPgDn,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
};
std::string_view KeyBytes(Key key);
// Alt with a letter or digit: ESC and the character.
std::string AltKey(char c);

enum class MouseButton { kLeft, kMiddle, kRight };

// Runs a program in a pseudo-terminal the way a job-control shell does (in
// its own process group, in the foreground), feeding what it writes into an
// emulated terminal. Keys and mouse actions go in as the terminal's bytes;
// the Wait functions pump the output while they wait.
class PtySession {
 public:
  explicit PtySession(SessionOptions options);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- Input.
  void Type(std::string_view bytes);
  // A key as the terminal sends it. After Esc the session waits until the
  // program must have taken it as a lone Esc.
  void Press(Key key, int times = 1);
  // A press and a release at the cell, in xterm's SGR mouse encoding.
  void Click(MouseButton button, int column, int row);
  void MoveMouse(int column, int row);

  // --- Waiting. Each returns false when the time ran out.
  bool WaitFor(const std::function<bool(const VtScreen&)>& done,
               milliseconds timeout = kDefaultTimeout);
  bool WaitForText(std::string_view text,
                   milliseconds timeout = kDefaultTimeout);
  bool WaitForTextAt(int column, int row, std::string_view text,
                     milliseconds timeout = kDefaultTimeout);
  // Until the program has written nothing for `quiet`.
  bool WaitQuiet(milliseconds quiet = milliseconds(50),
                 milliseconds timeout = kDefaultTimeout);
  std::optional<ExitStatus> WaitForExit(milliseconds timeout = kDefaultTimeout);
  // Whether the program is stopped (by SIGTSTP, say); waits up to timeout.
  bool WaitUntilStopped(milliseconds timeout = kDefaultTimeout);

  // --- Looking.
  const VtScreen& screen() const { return screen_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  // The pseudo-terminal's modes now, and as they were before the start.
  termios Modes() const;
  const termios& initial_modes() const { return initial_modes_; }

  // --- Acting on the program and its terminal.
  void Resize(int rows, int columns);
  // Writes to the terminal as another program would (the shell, while the
  // program is stopped).
  void Scribble(std::string_view bytes);
  void Signal(int sig);
  // The program's process id (not that of the shell-like parent).
  pid_t pid() const { return program_pid_; }

  // The screen with the cursor, for failure messages.
  std::string Describe() const;

 private:
  // Reads what the program wrote within `wait`; true when something came.
  bool Pump(milliseconds wait);
  void ReapIfDone();

  VtScreen screen_;
  int master_ = -1;
  int slave_ = -1;         // kept open: the modes stay readable after the end
  pid_t leader_pid_ = -1;  // the shell-like session leader
  pid_t program_pid_ = -1;
  termios initial_modes_{};
  std::string output_;
  std::optional<ExitStatus> status_;
};

// A fresh temporary directory, removed with its contents afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // A path below it; creates the parent directories of a file written.
  std::string Path(std::string_view relative) const;
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDir(std::string_view relative) const;

 private:
  std::string path_;
};

// What an unattended run (no terminal at all) gives.
struct UnattendedResult {
  ExitStatus status;
  std::string out;
  std::string err;
};
// Runs the program with `input` as its standard input and pipes for
// standard output and error.
UnattendedResult RunUnattended(const SessionOptions& options,
                               std::string_view input,
                               milliseconds timeout = kDefaultTimeout);

// The modes that make a terminal behave, compared field by field.
bool SameModes(const termios& a, const termios& b);
std::string DescribeModes(const termios& modes);

// What every way out of the program must leave behind: the terminal's
// modes as they were, the cursor shown, no mouse reporting, the normal
// screen (the last picture stays in view), plain colours for what follows.
::testing::AssertionResult TerminalLeftClean(const PtySession& session);

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_PTY_SESSION_H_
