// One run at a time in a directory: a run started while another one works
// in the same directory (the nightly run and a run by hand, or a slow run
// still going when the next one starts) waits until that one has ended, so
// that DBFreq.log is always one run's whole file. The first run is held at
// a chosen moment by the fault library's pause, and the second one is seen
// waiting for the lock in /proc/locks: nothing here depends on timing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// One inbound call at 14400 baud from Example Board, 1:234/5, that requests
// `count` files named `stem` and a number: STEM0001.ZIP, STEM0002.ZIP and so
// on; with the files' names.
std::string CallRequesting(std::string_view stem, int count,
                           std::vector<std::string>* files) {
  std::string log =
      "07/05 23:15:00  Incoming call, ring detected\r\n"
      "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
      "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
      "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n";
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 4 - number.size(), '0');
    files->push_back(std::string(stem) + number + ".ZIP");
    log += "07/05 23:15:20  File(s) requested: " + files->back() + "\r\n";
  }
  log += "07/05 23:16:40  Inbound call complete\r\n";
  return log;
}

// The records that such requests give in DBFreq.log.
std::string RecordsFor(const std::vector<std::string>& files) {
  std::string records;
  for (const std::string& file : files) {
    std::string padded = file;
    padded.resize(std::max<std::size_t>(padded.size(), 18), ' ');
    records += "07/05 23:15:05  Example Board         1:234/5           " +
               padded + "\r\n";
  }
  return records;
}

// How many times `part` is in `text`.
std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

constexpr std::string_view kHeaderTitle = "-*- Tarnowick -*-";

// A node whose bulletin board's directory is C:\BBS (the stored TRWK.CFG:
// bulletin BULLETIN.ANS there), with two mailers' logs: FIDO/A.LOG of
// 1500 requests of ALPHA files (more than a 64 KiB block of records), and
// FIDO/B.LOG of 700 requests of BRAVO files.
struct Node {
  TempDir dir;
  std::vector<std::string> a_files;
  std::vector<std::string> b_files;

  Node() {
    dir.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    dir.Write("FIDO/A.LOG", CallRequesting("ALPHA", 1500, &a_files));
    dir.Write("FIDO/B.LOG", CallRequesting("BRAVO", 700, &b_files));
  }

  std::string Bbs() const {
    return std::filesystem::canonical(dir.Path("BBS"));
  }

  // A nightly run in C:\BBS that reads FIDO/<log>, with its JSON report as
  // <json> beside the bulletin, and -v.
  ChildRun Nightly(std::string_view log, std::string_view json) const {
    ChildRun run;
    run.program = ProgramPath();
    run.working_dir = dir.Path("BBS");
    run.env = {{"TRWK_DRIVE_C", dir.path()}};
    run.args = {"--keep-config", "--drive=C",
                "--log=../FIDO/" + std::string(log),
                "--json=" + std::string(json), "-v"};
    return run;
  }
};

// Whether /proc/locks shows process `pid` waiting for a lock (a line
// "N: -> FLOCK  ADVISORY  WRITE <pid> ...").
bool WaitingForLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode;
    long holder = 0;
    if (fields >> number >> arrow && arrow == "->" &&
        fields >> kind >> advisory >> mode >> holder && holder == pid) {
      return true;
    }
  }
  return false;
}

// Waits until process `pid` waits for a lock: true; false when `run` ended
// first (it did not wait at all) or 30 seconds went by.
bool WaitUntilWaitingForLock(pid_t pid, std::future<ChildOutcome>& run) {
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (!WaitingForLock(pid)) {
    if (run.wait_for(milliseconds(5)) == std::future_status::ready ||
        std::chrono::steady_clock::now() > deadline) {
      return false;
    }
  }
  return true;
}

// The process id of a run started in the background; -1 when it has not
// started within 30 seconds.
pid_t StartedPid(std::future<pid_t>& pid) {
  return pid.wait_for(seconds(30)) == std::future_status::ready ? pid.get()
                                                                : -1;
}

// Lets a held run go on however the test ends, so that it does not wait
// out the pause's limit: declared after the futures that wait for it (and
// for runs that wait for it), so that it goes first.
struct ResumeAtEnd {
  const ChildRun& run;
  ~ResumeAtEnd() { Resume(run); }
};

// The lock a test holds on a directory, as another run would: the same
// flock on the directory itself.
class HeldLock {
 public:
  explicit HeldLock(const std::string& dir)
      : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~HeldLock() { Release(); }
  bool Take() { return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  // Let go outright: a process forked meanwhile (a pseudo-terminal
  // session's leader) shares the descriptor's lock until it ends.
  void Release() {
    if (fd_ >= 0) {
      flock(fd_, LOCK_UN);
      close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_;
};

// Run A is held just after DBFreq.log's header, before its first record;
// run B, started then in the same directory with another log, waits for A
// to end, and only then makes DBFreq.log anew: the file is B's whole, one
// header and B's records alone, never both runs' records mixed. Both end
// normally, each report counting its own records, and B's -v says that it
// waited.
TEST(ProgramOneRunTest, SecondRunWaitsForTheFirstToEnd) {
  Node node;
  const TempDir markers;
  ChildRun a = node.Nightly("A.LOG", "A.json");
  // DBFreq.log's header is written under a temporary name and renamed over
  // the old file; the records follow through the same file, the first
  // block of them written once the header has replaced the old file.
  PauseAt(&a, "write", "DBFreq.log", markers.path());
  std::future<ChildOutcome> a_done = RunChildInBackground(a);
  const ResumeAtEnd resume_a{a};  // before a_done waits for A
  ASSERT_TRUE(WaitUntilPaused(a)) << "run A was not held at DBFreq.log";
  const std::string a_header = node.dir.Read("BBS/DBFreq.log");
  ASSERT_EQ(FreqLogHeader(a_header), a_header);
  ASSERT_NE(a_header.find(kHeaderTitle), std::string::npos) << a_header;

  std::promise<pid_t> b_pid;
  ChildRun b = node.Nightly("B.LOG", "B.json");
  b.started = [&b_pid](pid_t pid) { b_pid.set_value(pid); };
  std::future<ChildOutcome> b_done = RunChildInBackground(b);
  const ResumeAtEnd resume_a_for_b{a};  // before b_done waits for B
  std::future<pid_t> b_started = b_pid.get_future();
  const pid_t pid = StartedPid(b_started);
  ASSERT_GT(pid, 0) << "run B did not start";
  const bool b_waited = WaitUntilWaitingForLock(pid, b_done);
  EXPECT_TRUE(b_waited) << "run B did not wait for run A";
  if (b_waited) {
    // Waiting, B has touched nothing: DBFreq.log is still A's header.
    EXPECT_EQ(node.dir.Read("BBS/DBFreq.log"), a_header);
    EXPECT_FALSE(node.dir.Exists("BBS/B.json"));
  }

  Resume(a);
  const ChildOutcome a_outcome = a_done.get();
  const ChildOutcome b_outcome = b_done.get();
  ASSERT_EQ(a_outcome.status, ExitStatus::Code(0)) << Describe(a_outcome);
  ASSERT_EQ(b_outcome.status, ExitStatus::Code(0)) << Describe(b_outcome);

  const std::string freq_log = node.dir.Read("BBS/DBFreq.log");
  EXPECT_EQ(Count(freq_log, kHeaderTitle), 1u);
  EXPECT_TRUE(FreqLogRecords(freq_log) == RecordsFor(node.b_files))
      << "DBFreq.log is not run B's whole file: " << freq_log.size()
      << " bytes, " << Count(freq_log, "ALPHA") << " records of A's, "
      << Count(freq_log, "BRAVO") << " of B's";

  // -v: B says first that it waited; A, which did not, does not.
  const std::string waited =
      "tarnowick: waited for another run in " + node.Bbs() + " to end\n";
  EXPECT_TRUE(b_outcome.err.starts_with(waited)) << b_outcome.err;
  EXPECT_EQ(a_outcome.err.find("waited"), std::string::npos) << a_outcome.err;
  EXPECT_EQ(Count(a_outcome.err, "tarnowick: wrote C:\\BBS\\DBFreq.log"), 1u)
      << a_outcome.err;

  // Each report counts the records its own run wrote, read back from the
  // DBFreq.log of that run.
  const nlohmann::json a_json =
      nlohmann::json::parse(node.dir.Read("BBS/A.json"));
  const nlohmann::json b_json =
      nlohmann::json::parse(node.dir.Read("BBS/B.json"));
  EXPECT_EQ(a_json["requests"]["records"], node.a_files.size());
  EXPECT_EQ(b_json["requests"]["records"], node.b_files.size());
  for (const auto& file : a_json["requests"]["files"]) {
    EXPECT_TRUE(file["name"].get<std::string>().starts_with("ALPHA")) << file;
  }
  for (const auto& file : b_json["requests"]["files"]) {
    EXPECT_TRUE(file["name"].get<std::string>().starts_with("BRAVO")) << file;
  }
}

// A run whose directory is locked (here by the test itself, as another run
// would hold it), started there or through another path to it (a symbolic
// link), waits without touching anything, then runs as usual once the lock
// is let go; from cron (standard error not a terminal) it waits without a
// word, and -v says afterwards that it waited.
TEST(ProgramOneRunTest, RunWaitsWhileTheDirectoryIsLocked) {
  for (const char* start : {"BBS", "LINK"}) {
    SCOPED_TRACE(start);
    Node node;
    std::filesystem::create_directory_symlink(node.dir.Path("BBS"),
                                              node.dir.Path("LINK"));
    HeldLock held(node.dir.Path("BBS"));
    ASSERT_TRUE(held.Take());
    std::promise<pid_t> run_pid;
    ChildRun run = node.Nightly("B.LOG", "B.json");
    run.working_dir = node.dir.Path(start);
    run.started = [&run_pid](pid_t pid) { run_pid.set_value(pid); };
    std::future<ChildOutcome> done = RunChildInBackground(run);
    std::future<pid_t> started = run_pid.get_future();
    const pid_t pid = StartedPid(started);
    ASSERT_GT(pid, 0) << "the run did not start";
    EXPECT_TRUE(WaitUntilWaitingForLock(pid, done));
    EXPECT_EQ(NamesOf(FilesIn(node.dir.Path("BBS"))),
              std::vector<std::string>{"TRWK.CFG"});
    held.Release();

    const ChildOutcome outcome = done.get();
    ASSERT_EQ(outcome.status, ExitStatus::Code(0)) << Describe(outcome);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with(
        "tarnowick: waited for another run in " + node.Bbs() + " to end\n"))
        << outcome.err;
    EXPECT_EQ(outcome.err.find("waiting for it to end"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(FreqLogRecords(node.dir.Read("BBS/DBFreq.log")),
              RecordsFor(node.b_files));
  }
}

// A working directory the user may not read cannot be locked (the lock is
// taken on a descriptor of the directory, opened for reading): the run goes
// on without the lock, as it would on a file system without locks, and -v
// says so first. (How far the run then gets in a directory it cannot read
// is the file layer's affair.)
TEST(ProgramOneRunTest, UnlockableDirectoryIsRunWithoutTheLock) {
  Node node;
  ChildRun run = node.Nightly("B.LOG", "B.json");
  // Root reads every directory: the run is the unprivileged user's then.
  run.as_nobody = geteuid() == 0;
  if (run.as_nobody) {
    chmod(node.dir.path().c_str(), 0755);
    chmod(node.dir.Path("BBS/TRWK.CFG").c_str(), 0666);
  }
  chmod(node.dir.Path("BBS").c_str(), 0333);  // write and search, no read
  const ChildOutcome outcome = RunChild(run);
  chmod(node.dir.Path("BBS").c_str(), 0755);
  EXPECT_FALSE(outcome.timed_out) << Describe(outcome);
  const std::string unlocked = "tarnowick: went on without locking " +
                               node.Bbs() +
                               ": cannot open it: Permission denied\n";
  EXPECT_TRUE(outcome.err.starts_with(unlocked)) << outcome.err;
  // It went on: what came of the run follows.
  EXPECT_GT(outcome.err.size(), unlocked.size()) << outcome.err;
}

// Help, the version and a bad argument touch nothing: they never wait.
TEST(ProgramOneRunTest, CommandLineAloneDoesNotWait) {
  Node node;
  HeldLock held(node.dir.Path("BBS"));
  ASSERT_TRUE(held.Take());
  const struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{"--help"}, 0}, {{"--version"}, 0}, {{"--bogus"}, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    SessionOptions options;
    options.program = ProgramPath();
    options.working_dir = node.dir.Path("BBS");
    options.args = c.args;
    const UnattendedResult result = RunUnattended(options, "", seconds(30));
    EXPECT_EQ(result.status, ExitStatus::Code(c.code)) << result.err;
  }
}

// In a terminal, a run that must wait says so on standard error before it
// waits, naming the directory; then it runs as usual once the other run
// has ended.
TEST(ProgramOneRunTest, WaitIsShownInTerminal) {
  Node node;
  HeldLock held(node.dir.Path("BBS"));
  ASSERT_TRUE(held.Take());
  SessionOptions options;
  options.program = ProgramPath();
  options.working_dir = node.dir.Path("BBS");
  options.env = {{"TRWK_DRIVE_C", node.dir.path()}};
  options.args = {"--keep-config", "--drive=C", "--log=../FIDO/B.LOG"};
  FixClock(&options, /*fast=*/true);
  PtySession session(options);
  // The line is longer than the screen is wide: looked for in what the
  // program wrote.
  const std::string notice = "tarnowick: another run is working in " +
                             node.Bbs() + "; waiting for it to end\r\n";
  ASSERT_TRUE(session.WaitFor([&session, &notice](const VtScreen&) {
    return session.output().find(notice) != std::string::npos;
  })) << session.output();
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (!WaitingForLock(session.pid()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_TRUE(WaitingForLock(session.pid()));
  EXPECT_FALSE(node.dir.Exists("BBS/DBFreq.log"));
  held.Release();
  EXPECT_TRUE(session.WaitForText("Program End.", seconds(60)))
      << session.Describe();
  const std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0));
  EXPECT_EQ(FreqLogRecords(node.dir.Read("BBS/DBFreq.log")),
            RecordsFor(node.b_files));
}

}  // namespace
}  // namespace trwk::e2e
