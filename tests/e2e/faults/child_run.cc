#include "e2e/faults/child_run.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "e2e/program_setup.h"

namespace trwk::e2e {

// "Runtime error NNN at SSSS:OOOO." and its line end, as the report gives it.
std::string FaultShimPath() { return TRWK_FAULT_SHIM_PATH; }

std::string RuntimeError(int number, std::string_view place) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %.*s.\r\n", number,
                static_cast<int>(place.size()), place.data());
  return text;
}

// Whether this test, and so the program beside it, was built with the
// sanitizers (whose runtime inflates memory and needs descriptors).
bool BuiltWithSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

namespace {

ExecImage MakeImage(const ChildRun& run, const std::string& rss_report) {
  if (run.program.empty()) throw std::runtime_error("no program to start");
  std::vector<std::string> argv;
  if (run.measure_memory) argv = {TRWK_PEAK_RSS_PATH, rss_report};
  argv.push_back(run.program);
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  Environment env = CleanEnvironment(run.working_dir);
  std::string asan =
      std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  if (!run.fault.empty() || run.open_files > 0) {
    env.emplace_back("LD_PRELOAD", TRWK_FAULT_SHIM_PATH);
    // A sanitized program wants its runtime first in the list.
    asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  }
  if (!asan.empty()) env.emplace_back("ASAN_OPTIONS", asan);
  if (!run.fault.empty()) {
    env.emplace_back("TRWK_FAULT", run.fault);
    env.emplace_back("TRWK_FAULT_SKIP", std::to_string(run.fault_skip));
  }
  if (!run.pause_marker.empty()) {
    env.emplace_back("TRWK_FAULT_PAUSED", run.pause_marker);
  }
  if (!run.resume_marker.empty()) {
    env.emplace_back("TRWK_FAULT_RESUME", run.resume_marker);
  }
  if (run.open_files > 0) {
    env.emplace_back("TRWK_FAULT_NOFILE",
                     std::to_string(run.open_files) +
                         (BuiltWithSanitizers() ? ":opens" : ""));
  }
  for (const auto& [name, value] : run.env) SetVar(&env, name, value);
  return ExecImage(std::move(argv), env);
}

// A failure to set up the child, reported as its errno through `report`.
[[noreturn]] void FailChild(int report, int error) {
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// In the child: only async-signal-safe calls.
[[noreturn]] void StartChild(const ChildRun& run, const ExecImage& image,
                             int in, int out, int err, int report) {
  auto fail = [report](int error) { FailChild(report, error); };
  setsid();  // a process group of its own, and no controlling terminal
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
      dup2(err, STDERR_FILENO) < 0) {
    fail(errno);
  }
  ResetSignalsForExec();
  if (run.file_size_limit > 0) {
    const rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                       static_cast<rlim_t>(run.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(errno);
  }
  // Nothing but standard input, output and error goes over: descriptors the
  // test itself was given would count against a limit of open files.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 4096; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  if (run.as_nobody && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0) {
      fail(errno);
    }
  }
  if (chdir(run.working_dir.c_str()) != 0) fail(errno);
  execve(image.path(), image.argv(), image.envp());
  FailChild(report, errno);
}

}  // namespace

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs the program once, unattended: `keys` on its standard input, pipes
// for its output. A run that outlives its timeout is killed (with anything
// it started) and reported as timed out.
ChildOutcome RunChild(const ChildRun& run) {
  static std::atomic<int> runs = 0;
  const std::string rss_report = "/tmp/trwk-peak-rss-" +
                                 std::to_string(getpid()) + "-" +
                                 std::to_string(++runs);
  const ExecImage image = MakeImage(run, rss_report);
  int stdin_pipe[2], stdout_pipe[2], stderr_pipe[2], report_pipe[2];
  if (pipe2(stdin_pipe, O_CLOEXEC) != 0 || pipe2(stdout_pipe, O_CLOEXEC) != 0 ||
      pipe2(stderr_pipe, O_CLOEXEC) != 0 ||
      pipe2(report_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2");
  }
  if (run.output == Output::kClosedPipe) {
    close(stdout_pipe[0]);  // no reader at all, once the child has started
    stdout_pipe[0] = -1;
  } else if (run.output == Output::kFullDevice) {
    close(stdout_pipe[0]);
    close(stdout_pipe[1]);
    stdout_pipe[0] = -1;
    stdout_pipe[1] = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (stdout_pipe[1] < 0) throw std::runtime_error("cannot open /dev/full");
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    StartChild(run, image, stdin_pipe[0], stdout_pipe[1], stderr_pipe[1],
               report_pipe[1]);
  }
  for (int fd :
       {stdin_pipe[0], stdout_pipe[1], stderr_pipe[1], report_pipe[1]}) {
    close(fd);
  }
  int setup_error = 0;
  const bool setup_failed =
      read(report_pipe[0], &setup_error, sizeof setup_error) ==
      static_cast<ssize_t>(sizeof setup_error);
  close(report_pipe[0]);
  if (!setup_failed && run.started) run.started(pid);

  ChildOutcome outcome;
  // The keys are few: they fit in the pipe at once. A program that ends
  // before reading them all closes the pipe; that is not an error here.
  signal(SIGPIPE, SIG_IGN);
  if (!run.keys.empty()) {
    (void)!write(stdin_pipe[1], run.keys.data(), run.keys.size());
  }
  close(stdin_pipe[1]);

  int fds[2] = {stdout_pipe[0], stderr_pipe[0]};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  const auto deadline = start + run.timeout;
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (poll(polled, 2, 50) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || polled[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i]);
        fds[i] = -1;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      outcome.timed_out = true;
      kill(-pid, SIGKILL);
      break;
    }
  }
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (outcome.timed_out) kill(-pid, SIGKILL);  // a launched program, too
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  if (setup_failed) {
    throw std::runtime_error(std::string("cannot start the program: ") +
                             std::strerror(setup_error));
  }
  outcome.status = FromWaitStatus(status);
  if (run.measure_memory) {
    const std::string report = ReadWhole(rss_report);
    if (!report.empty()) outcome.peak_rss_kib = std::stol(report);
    std::remove(rss_report.c_str());
  }
  return outcome;
}

// RunChild on a thread of its own, for a test that acts while the program
// runs (with a pause, say).
std::future<ChildOutcome> RunChildInBackground(ChildRun run) {
  return std::async(std::launch::async,
                    [run = std::move(run)] { return RunChild(run); });
}

// Sets `run` to be held just before its first `call` on a file whose host
// path holds `path_piece`, after `skip` such calls, until Resume; the
// markers are made in `marker_dir`, each run's its own.
void PauseAt(ChildRun* run, std::string_view call, std::string_view path_piece,
             const std::string& marker_dir, int skip) {
  static std::atomic<int> pauses = 0;
  const std::string number = std::to_string(++pauses);
  run->fault = std::string(call) + ":pause:" + std::string(path_piece);
  run->fault_skip = skip;
  run->pause_marker = marker_dir + "/paused-" + number;
  run->resume_marker = marker_dir + "/resume-" + number;
}

// Whether the run is held there now: waits until it is, at most `limit`.
bool WaitUntilPaused(const ChildRun& run, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (access(run.pause_marker.c_str(), F_OK) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Lets the held run go on (or a run not yet held pass its pause).
void Resume(const ChildRun& run) { WriteWhole(run.resume_marker, ""); }

// A run on a node of ProgramOnNode (C: the node, in C:\MAIL) with `keys`.
ChildRun RunOnNode(const TempDir& node, std::string_view keys) {
  const SessionOptions options = ProgramOnNode(node);
  ChildRun run;
  run.program = options.program;
  run.working_dir = options.working_dir;
  run.env = options.env;
  run.keys = keys;
  return run;
}

// DBFreq.log's five header lines end at the fifth line end (the date and
// time in them are the run's own); "" when there are fewer.
std::string FreqLogHeader(const std::string& freq_log) {
  std::size_t at = 0;
  for (int line = 0; line < 5; ++line) {
    at = freq_log.find("\r\n", at);
    if (at == std::string::npos) return "";
    at += 2;
  }
  return freq_log.substr(0, at);
}

// The record lines after the header; "<no header>" without one.
std::string FreqLogRecords(const std::string& freq_log) {
  const std::string header = FreqLogHeader(freq_log);
  return header.empty() ? "<no header>" : freq_log.substr(header.size());
}

// How a run that exits with `code` is described, to compare with
// outcome.status.Describe().
std::string Ended(int code) { return ExitStatus::Code(code).Describe(); }

std::string Describe(const ChildOutcome& outcome) {
  std::string text = outcome.status.Describe();
  if (outcome.timed_out) text += " (timed out)";
  text += "\nstdout: " + outcome.out + "\nstderr: " + outcome.err;
  return text;
}

// The regular files directly in `dir` (hidden ones too) with their
// contents.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    files[entry.path().filename().string()] = ReadWhole(entry.path().string());
  }
  return files;
}

std::vector<std::string> NamesOf(
    const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, contents] : files) names.push_back(name);
  return names;
}

// ---------------------------------------------------------------------
// A small file system of the test's own.

// Mounts made after this are this process's own. Root has the right;
// another user gets it in a user namespace of its own, where it is root.
bool EnterOwnMountNamespace() {
  auto write_text = [](const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) ==
                         static_cast<ssize_t>(text.size());
    close(fd);
    return written;
  };
  bool entered = unshare(CLONE_NEWNS) == 0;
  if (!entered) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    entered =
        unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
        write_text("/proc/self/setgroups", "deny") &&
        write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
        write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  return entered &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the file system that holds `dir` with the file FILLER.BIN until
// nothing is left, then gives back `free_pages` pages (of memory: a tmpfs
// counts its room in them).
bool FillDisk(const std::string& dir, long free_pages) {
  const std::string path = dir + "/FILLER.BIN";
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const long page_size = sysconf(_SC_PAGESIZE);
  const std::string page(static_cast<std::size_t>(page_size), 'f');
  off_t size = 0;
  for (;;) {
    const ssize_t n = write(fd, page.data(), page.size());
    if (n <= 0) break;
    size += n;
  }
  const bool full = errno == ENOSPC;
  const off_t keep = size - free_pages * page_size;
  const bool freed = keep >= 0 && ftruncate(fd, keep) == 0;
  close(fd);
  return full && freed;
}

// In a child with a mount namespace of its own: mounts a tmpfs with
// `options` ("size=64k") on `mount_point`, lets `prepare` fill it (it
// returns what went wrong, or ""), runs the program, and copies the
// regular files of `keep_dir` out to the test. The file system goes with
// the child.
PrivateDiskOutcome RunOnPrivateDisk(const std::string& mount_point,
                                    const std::string& options,
                                    const std::function<std::string()>& prepare,
                                    const ChildRun& run,
                                    const std::string& keep_dir) {
  namespace fs = std::filesystem;
  constexpr int kCannotMount = 77;
  constexpr int kCannotPrepare = 78;
  const TempDir results;
  const std::string files_dir = results.Path("files");
  fs::create_directories(files_dir);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int code = 0;
    try {
      if (!EnterOwnMountNamespace() ||
          mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) !=
              0) {
        _exit(kCannotMount);
      }
      const std::string problem = prepare();
      if (!problem.empty()) {
        WriteWhole(results.Path("problem"), problem);
        _exit(kCannotPrepare);
      }
      const ChildOutcome outcome = RunChild(run);
      std::ostringstream status;
      status << outcome.status.exited << ' ' << outcome.status.code << ' '
             << outcome.status.signal << ' ' << outcome.timed_out << ' '
             << outcome.peak_rss_kib << ' ' << outcome.seconds;
      WriteWhole(results.Path("status"), status.str());
      WriteWhole(results.Path("out"), outcome.out);
      WriteWhole(results.Path("err"), outcome.err);
      for (const auto& [name, contents] : FilesIn(keep_dir)) {
        WriteWhole(files_dir + "/" + name, contents);
      }
    } catch (const std::exception& e) {
      WriteWhole(results.Path("problem"), e.what());
      code = kCannotPrepare;
    }
    _exit(code);
  }

  int status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + run.timeout + std::chrono::minutes(2);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  PrivateDiskOutcome outcome;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) {
    outcome.can_mount = false;
    return outcome;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.setup_error = "the run's keeper ended badly (status " +
                          std::to_string(status) +
                          "): " + ReadWhole(results.Path("problem"));
    return outcome;
  }
  std::istringstream fields(ReadWhole(results.Path("status")));
  fields >> outcome.run.status.exited >> outcome.run.status.code >>
      outcome.run.status.signal >> outcome.run.timed_out >>
      outcome.run.peak_rss_kib >> outcome.run.seconds;
  outcome.run.out = ReadWhole(results.Path("out"));
  outcome.run.err = ReadWhole(results.Path("err"));
  outcome.files = FilesIn(files_dir);
  return outcome;
}

// The 25 rows of 80 characters that an exported ANSI file shows: its
// colour changes, and the breaks that keep its lines short, dropped. (The
// screens of these tests hold no escape character of their own.)
std::vector<std::string> AnsiRows(std::string_view ansi) {
  constexpr std::string_view kLineBreak = "\x1b[s\r\n\x1b[u";
  std::string cells;
  for (std::size_t i = 0; i < ansi.size();) {
    if (ansi.substr(i, kLineBreak.size()) == kLineBreak) {
      i += kLineBreak.size();
    } else if (ansi[i] == '\x1b' && i + 1 < ansi.size() && ansi[i + 1] == '[') {
      i += 2;
      while (i < ansi.size() && !(ansi[i] >= '@' && ansi[i] <= '~')) ++i;
      ++i;  // the final letter
    } else {
      cells.push_back(ansi[i++]);
    }
  }
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < cells.size(); at += 80) {
    rows.push_back(cells.substr(at, 80));
  }
  return rows;
}

// The text of a row of such a picture from `column`, `length` cells.
std::string RowText(const std::vector<std::string>& rows, int row, int column,
                    int length) {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return "";
  const std::string& text = rows[static_cast<std::size_t>(row - 1)];
  const auto from = static_cast<std::size_t>(column - 1);
  return from < text.size()
             ? text.substr(from, static_cast<std::size_t>(length))
             : "";
}

}  // namespace trwk::e2e
