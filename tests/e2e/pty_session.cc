/*
 * Runs a program either on a pseudo-terminal, where keys go in and the output is fed to a
 * VtScreen, or on three pipes with no terminal. Both ways prepare arguments and environment before
 * fork and finish in ExecProgram. On the terminal the program is a grandchild: a session leader
 * between it and the test waits for it and repeats its end as its own. Terminal output is read
 * only in Pump, so the waiting methods are loops around it and the screen is as fresh as the last
 * call. The rest handles scratch directories and checks the state a program leaves its terminal
 * in.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace trwk::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Looks one level below /usr/lib for an architecture's directory, as in
// /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1. If /usr/lib can't be opened the loop is
// empty, and the search ends in the same exception as a library not found.
std::string FakeTimeLibrary() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator("/usr/lib", ec)) {
    const fs::path candidate = dir.path() / "faketime" / "libfaketime.so.1";
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  throw std::runtime_error("libfaketime is not installed (Debian: faketime)");
}

std::vector<std::string> CommandLine(const SessionOptions& options) {
  if (options.program.empty()) {
    throw std::runtime_error("no program to start");
  }
  std::vector<std::string> argv = {options.program};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  return argv;
}

// The order matters: the variables from options.env are set last, after those for preloading and
// the clock.
Environment SessionEnvironment(const SessionOptions& options,
                               bool with_terminal) {
  Environment env = CleanEnvironment(
      options.working_dir.empty() ? "/tmp" : options.working_dir);
  // An empty term stands for TERM unset.
  if (with_terminal && !options.term.empty()) {
    env.emplace_back("TERM", options.term);
  }
  if (const char* value = std::getenv("ASAN_OPTIONS")) {
    env.emplace_back("ASAN_OPTIONS", value);
  }
  // The clock library goes before the test's own preload, with a colon between: LIB:/x.so when
  // both are given, /x.so alone without a fake time.
  if (!options.fake_time.empty() || !options.preload.empty()) {
    std::string preload =
        options.fake_time.empty() ? std::string() : FakeTimeLibrary();
    if (!options.preload.empty()) {
      preload += (preload.empty() ? "" : ":") + options.preload;
    }
    SetVar(&env, "LD_PRELOAD", preload);
    // A sanitized program wants its runtime first; these are harmless.
    std::string asan =
        std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // Options are joined by colons, so an inherited a=1 becomes a=1:verify_asan_link_order=0 and
    // stays in force.
    SetVar(&env, "ASAN_OPTIONS",
           asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0");
  }
  if (!options.fake_time.empty()) {
    // With "@" the faked clock starts at the given time and runs on; without it libfaketime would
    // hold the time still.
    SetVar(&env, "FAKETIME", "@" + options.fake_time);
    // The monotonic clock stays real, so waits measured on it keep their true length.
    SetVar(&env, "DONT_FAKE_MONOTONIC", "1");
  }
  for (const auto& [name, value] : options.env) SetVar(&env, name, value);
  return env;
}

// In the child, after fork: signals as a freshly started program has them,
// then exec. Only async-signal-safe calls.
[[noreturn]] void ExecProgram(const ExecImage& image,
                              const std::string& working_dir) {
  // Ignored signals and the signal mask survive exec, and the terminal's child has SIGTTOU ignored
  // by now.
  ResetSignalsForExec();
  if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) {
    // 126 tells a directory that can't be entered from 127, a program that can't be started. _exit
    // leaves alone the exit handlers and unflushed output copied from the test process.
    _exit(126);
  }
  execve(image.path(), image.argv(), image.envp());
  static const char kMessage[] = "e2e: cannot start the program\n";
  (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(127);
}

// One write may take only part of the bytes, so it goes on with the rest; a call broken off by a
// signal is repeated.
void WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// The sequences xterm sends. Backspace is DEL (0x7f), not 0x08; F1 to F4 begin with ESC O, and
// from F5 on the numbers have a gap: 15, then 17.
std::string_view KeyBytes(Key key) {
  switch (key) {
    case Key::kEnter:
      return "\r";
    case Key::kEsc:
      return "\x1b";
    case Key::kTab:
      return "\t";
    case Key::kBackspace:
      return "\x7f";
    case Key::kCtrlC:
      return "\x03";
    case Key::kUp:
      return "\x1b[A";
    case Key::kDown:
      return "\x1b[B";
    case Key::kRight:
      return "\x1b[C";
    case Key::kLeft:
      return "\x1b[D";
    case Key::kHome:
      return "\x1b[H";
    case Key::kEnd:
      return "\x1b[F";
    case Key::kIns:
      return "\x1b[2~";
    case Key::kDel:
      return "\x1b[3~";
    case Key::kPgUp:
      return "\x1b[5~";
    case Key::kPgDn:
      return "\x1b[6~";
    case Key::kF1:
      return "\x1bOP";
    case Key::kF2:
      return "\x1bOQ";
    case Key::kF3:
      return "\x1bOR";
    case Key::kF4:
      return "\x1bOS";
    case Key::kF5:
      return "\x1b[15~";
    case Key::kF6:
      return "\x1b[17~";
    case Key::kF7:
      return "\x1b[18~";
    case Key::kF8:
      return "\x1b[19~";
    case Key::kF9:
      return "\x1b[20~";
    case Key::kF10:
      return "\x1b[21~";
  }
  return "";
}

// Alt is sent as ESC before the character, which is why a lone Esc needs the pause in Press.
std::string AltKey(char c) { return std::string("\x1b") + c; }

PtySession::PtySession(SessionOptions options)
    : screen_(options.rows, options.columns) {
  // Built before fork: in a process with threads the child may not allocate memory.
  const ExecImage image(CommandLine(options),
                        SessionEnvironment(options, true));
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The test keeps the slave side open as well, so the terminal and its modes outlive the program
  // and reads from the master don't fail once the program has closed its own side.
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the program runs; TerminalLeftClean compares the modes at the end with these.
  tcgetattr(slave_, &initial_modes_);
  // The leader forks the program, so the test learns the program's pid only through this pipe.
  int pid_pipe[2];
  if (pipe2(pid_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");

  leader_pid_ = fork();
  if (leader_pid_ < 0) throw std::runtime_error("fork");
  if (leader_pid_ == 0) {
    // The session leader plays the shell: it owns the terminal, starts
    // the program as a foreground job and ends the way the program ended.
    setsid();
    // Only a session leader without a terminal can take one, hence setsid first.
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    const pid_t program = fork();
    if (program == 0) {
      // Program and leader both set the process group and the foreground, so whichever runs first,
      // the program is in the foreground before it execs.
      setpgid(0, 0);
      // tcsetpgrp from a background group raises SIGTTOU, which would stop the caller; while the
      // signal is ignored the call goes through.
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      // Set in the program alone, not in the leader; 0 leaves the limit as it is.
      if (options.file_size_limit > 0) {
        const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                           static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      ExecProgram(image, options.working_dir);
    }
    setpgid(program, program);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, program);
    (void)!write(pid_pipe[1], &program, sizeof program);
    // The leader may soon die of the program's signal and must not leave a second core file. Set
    // after the fork, it doesn't touch the program's limit.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(program, &status, WUNTRACED);
      if (r < 0) {
        if (errno == EINTR) continue;
        _exit(125);
      }
      // A stopped program hasn't ended; the leader waits on, and WaitUntilStopped sees the stop by
      // other means.
      if (WIFSTOPPED(status)) continue;
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      const int sig = WTERMSIG(status);
      // Death by a signal can't be passed on as an exit code, so the leader dies of the same
      // signal: default action, unblocked, sent to itself. If it survives that, it exits with 128
      // plus the number, 143 for SIGTERM (15).
      signal(sig, SIG_DFL);
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, sig);
      sigprocmask(SIG_UNBLOCK, &only, nullptr);
      kill(getpid(), sig);
      _exit(128 + sig);
    }
  }
  // With this end left open, the read below would never see end of file if the leader died before
  // writing.
  close(pid_pipe[1]);
  ssize_t got;
  do {
    got = read(pid_pipe[0], &program_pid_, sizeof program_pid_);
  } while (got < 0 && errno == EINTR);
  close(pid_pipe[0]);
  if (got != sizeof program_pid_) throw std::runtime_error("no program pid");
}

PtySession::~PtySession() {
  // Once the leader is reaped its pid may belong to another process, so nothing is killed then.
  // Otherwise both are killed, as the program would outlive its leader, but only the leader is the
  // test's child to wait for.
  if (!status_) {
    kill(program_pid_, SIGKILL);
    kill(leader_pid_, SIGKILL);
    int ignored;
    waitpid(leader_pid_, &ignored, 0);
  }
  close(master_);
  close(slave_);
}

void PtySession::Type(std::string_view bytes) { WriteAllTo(master_, bytes); }

// After each Esc the output is still read for 150 ms, so a program that redraws in answer isn't
// held up by a full terminal.
void PtySession::Press(Key key, int times) {
  for (int i = 0; i < times; ++i) {
    Type(KeyBytes(key));
    if (key == Key::kEsc) {
      // Whatever comes next must not look like the rest of a sequence.
      const auto until = Clock::now() + milliseconds(150);
      while (Clock::now() < until) Pump(milliseconds(10));
    }
  }
}

// SGR mouse reports: M ends a press, m a release, and cells count from 1. The right button at
// column 10, row 5 sends ESC[<2;10;5M, then the same with m.
void PtySession::Click(MouseButton button, int column, int row) {
  const int code = button == MouseButton::kLeft     ? 0
                   : button == MouseButton::kMiddle ? 1
                                                    : 2;
  const std::string cell = std::to_string(column) + ";" + std::to_string(row);
  Type("\x1b[<" + std::to_string(code) + ";" + cell + "M");
  Type("\x1b[<" + std::to_string(code) + ";" + cell + "m");
}

// 35 is movement (32) with no button held (3).
void PtySession::MoveMouse(int column, int row) {
  Type("\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M");
}

// Does at most one read, so callers loop until it returns false. False covers silence for the
// whole wait as well as a failed poll or read.
bool PtySession::Pump(milliseconds wait) {
  pollfd pfd{master_, POLLIN, 0};
  const int ready = poll(&pfd, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  output_.append(bytes);
  screen_.Feed(bytes);
  // Answers to the program's queries go back at once, since it may be waiting for them.
  const std::string replies = screen_.TakeReplies();
  if (!replies.empty()) Type(replies);
  return true;
}

// The status is kept because a child can be reaped only once; later calls return at the first
// line.
void PtySession::ReapIfDone() {
  if (status_) return;
  int status = 0;
  if (waitpid(leader_pid_, &status, WNOHANG) == leader_pid_) {
    status_ = FromWaitStatus(status);
  }
}

// The condition is tested before the deadline, so even a timeout of 0 looks at the screen once. It
// must hold both before and after 50 ms of silence; a match in a half-drawn frame doesn't count.
bool PtySession::WaitFor(const std::function<bool(const VtScreen&)>& done,
                         milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (Pump(milliseconds(0))) {
    }
    // Checked once the output has come to rest, so that a frame is whole.
    if (done(screen_) && WaitQuiet(milliseconds(50), timeout) &&
        done(screen_)) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    ReapIfDone();
    Pump(milliseconds(10));
  }
}

bool PtySession::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitFor([text](const VtScreen& s) { return s.Contains(text); },
                 timeout);
}

bool PtySession::WaitForTextAt(int column, int row, std::string_view text,
                               milliseconds timeout) {
  // Bytes, not cells: "Mäil" is 5 bytes in 4 cells, so 5 cells are fetched and the first 5 bytes
  // compared.
  const auto count = static_cast<int>(text.size());
  return WaitFor(
      [&](const VtScreen& s) {
        // Compared as UTF-8: `count` cells hold at least `count` bytes.
        return s.Text(column, row, count).substr(0, text.size()) == text;
      },
      timeout);
}

// Each round waits up to `quiet` for output, and the first silent one ends in true. The deadline
// matters only while output keeps coming.
bool PtySession::WaitQuiet(milliseconds quiet, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Pump(quiet)) {
    if (Clock::now() >= deadline) return false;
  }
  return true;
}

// Output is read while waiting, as a program blocked on a full terminal would never exit.
std::optional<ExitStatus> PtySession::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    Pump(milliseconds(10));
    ReapIfDone();
    if (!status_ && Clock::now() >= deadline) return std::nullopt;
  }
  // What the program wrote last may still lie in the terminal after its end.
  while (Pump(milliseconds(20))) {
  }
  return status_;
}

// The program isn't the test's child, so waitpid can't report its stop; the third field of its
// stat file does, as in "1234 (name) T". The file is opened anew each round to get the current
// state.
bool PtySession::WaitUntilStopped(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::string stat_path =
      "/proc/" + std::to_string(program_pid_) + "/stat";
  for (;;) {
    std::ifstream stat(stat_path);
    std::string pid, name, state;
    stat >> pid >> name >> state;  // a name in parentheses without blanks
    if (state == "T") {
      while (Pump(milliseconds(20))) {  // what it wrote before it stopped
      }
      return true;
    }
    if (Clock::now() >= deadline) return false;
    Pump(milliseconds(10));
  }
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtySession::Resize(int rows, int columns) {
  // The screen changes size first, so that what the program redraws on SIGWINCH lands on the new
  // one.
  screen_.Resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

// Reaches the program alone, not the leader.
void PtySession::Signal(int sig) { kill(program_pid_, sig); }

// Writes from the slave side, as another process on the same terminal would, and returns once the
// screen has taken it in.
void PtySession::Scribble(std::string_view bytes) {
  WriteAllTo(slave_, bytes);
  while (Pump(milliseconds(20))) {
  }
}

std::string PtySession::Describe() const {
  std::ostringstream text;
  text << "cursor at (" << screen_.cursor_column() << ","
       << screen_.cursor_row() << ")"
       << (screen_.modes().cursor_visible ? "" : " hidden") << "\n"
       << screen_.Dump();
  return text.str();
}

TempDir::TempDir() {
  // An array, since mkdtemp writes the final name over the X's.
  char pattern[] = "/tmp/trwk-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error is dropped because a destructor must not throw; what can't be removed stays behind.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Path(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that can't be opened reads as "", the same as an empty one; Exists tells them apart.
std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDir::Exists(std::string_view relative) const {
  return std::filesystem::exists(Path(relative));
}

void TempDir::MakeDir(std::string_view relative) const {
  std::filesystem::create_directories(Path(relative));
}

namespace {

// A write to a pipe whose reader may be gone: a program that ends before it
// has read all its keys must not take the test down with SIGPIPE, so the
// signal is held back and taken off again (EPIPE says enough).
ssize_t WriteNoSigpipe(int fd, std::string_view bytes) {
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const ssize_t n = write(fd, bytes.data(), bytes.size());
  if (n < 0 && errno == EPIPE) {
    // A zero timeout takes off the pending signal without waiting. Left pending, it would strike
    // when the old mask returns.
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
    // sigtimedwait may have changed errno, which the caller looks at.
    errno = EPIPE;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return n;
}

}  // namespace

// Input and both outputs share one loop: writing all the input first could lock up against a
// program that waits for its own output to be read.
UnattendedResult RunUnattended(const SessionOptions& options,
                               std::string_view input, milliseconds timeout) {
  const ExecImage image(CommandLine(options),
                        SessionEnvironment(options, false));
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    ExecProgram(image, options.working_dir);
  }
  // With the child's ends still open here, the reads would never meet end of file, nor a write to
  // a program that has gone fail with EPIPE.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // POLLOUT promises only some room; a blocking write of more than that would hold up the loop.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  UnattendedResult result;
  int to_child = in_pipe[1];
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  int from_out = out_pipe[0];
  int from_err = err_pipe[0];
  const auto deadline = Clock::now() + timeout;
  while (from_out >= 0 || from_err >= 0) {
    // poll skips negative descriptors, so a finished pipe is set to -1. The 20 ms limit lets the
    // deadline be checked while the program is silent.
    pollfd fds[3] = {
        {to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
    if (poll(fds, 3, 20) < 0 && errno != EINTR) break;
    if (to_child >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = WriteNoSigpipe(to_child, input);
      if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
      // On any other error, such as EPIPE, the rest of the input is dropped and the pipe closed;
      // the run itself goes on.
      if (n < 0 && errno != EAGAIN && errno != EINTR) input = {};
      if (input.empty()) {
        close(to_child);
        to_child = -1;
      }
    }
    for (int i = 1; i < 3; ++i) {
      int& fd = i == 1 ? from_out : from_err;
      // A hang-up counts as readable too: bytes may still be left, and only a read of 0 ends the
      // stream.
      if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 1 ? result.out : result.err)
            .append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fd);
        fd = -1;
      }
    }
    if (Clock::now() >= deadline) {
      // The wait below then reports SIGKILL as the program's end.
      kill(pid, SIGKILL);
      break;
    }
  }
  if (to_child >= 0) close(to_child);
  if (from_out >= 0) close(from_out);
  if (from_err >= 0) close(from_err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = FromWaitStatus(status);
  return result;
}

// Only the four flag words and the control characters count.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DescribeModes(const termios& modes) {
  char text[160];
  // Each value takes at most 12 characters in octal, so the line fits well within the buffer.
  std::snprintf(text, sizeof text, "iflag=%#o oflag=%#o cflag=%#o lflag=%#o",
                modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag);
  std::string result = text;
  result += " cc=";
  for (cc_t c : modes.c_cc) result += std::to_string(c) + ",";
  return result;
}

::testing::AssertionResult TerminalLeftClean(const PtySession& session) {
  // Problems are gathered, not returned at the first, so one failure names them all. The screen is
  // only as recent as the last Pump; after WaitForExit it holds the program's last output.
  std::string problems;
  if (!SameModes(session.Modes(), session.initial_modes())) {
    problems += "modes before: " + DescribeModes(session.initial_modes()) +
                "\nmodes after:  " + DescribeModes(session.Modes()) + "\n";
  }
  const VtScreen& screen = session.screen();
  if (!screen.modes().cursor_visible) problems += "cursor hidden\n";
  if (screen.modes().mouse != VtScreen::Mouse::kNone) {
    problems += "mouse still reported\n";
  }
  if (screen.modes().alternate_screen) problems += "alternate screen\n";
  const VtCell pen = screen.Pen();
  if (pen.fg != -1 || pen.bg != -1 || pen.bold || pen.blink || pen.reverse) {
    problems += "colours not reset\n";
  }
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

}  // namespace trwk::e2e
