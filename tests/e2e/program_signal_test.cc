// Signals and terminal resizes at every stage of a real run: Ctrl-C, a
// terminate, a hang-up, and a stop followed by a continue, at the title, at
// the change question, during the walk of the drive and during the scan of
// a long log; and a terminal resized again and again while the scan counts.
// Every way out leaves the terminal's modes as they were; a run that was
// only stopped or resized goes on to the same report it would have drawn.
//
// Catching the program during the scan, whose count climbs faster than a
// test can look, takes the terminal's own flow control: with output
// suspended (as after XOFF on a serial line) the program's next write to
// the terminal waits, so a test can look at a frozen moment of the scan,
// send its signal there, and let the output flow again.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/cp437.h"
#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/vt_screen.h"

namespace trwk::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTitle = "----- Tarnowick v2.01b -----";
constexpr std::string_view kChangeQuestion =
    "Would you like to change your configuration? (y/N): ";
constexpr std::string_view kDrivePrompt = "Drive to search in for Dbridge log";
constexpr std::string_view kProcessing = "Processing Line: ";
constexpr std::string_view kProgramEnd = "Program End.";
constexpr std::string_view kDateText = "Tuesday July 6, 1993";
// What a shell writes while the program is stopped.
constexpr std::string_view kShellScreen = "\x1b[0m\x1b[H\x1b[2J$ fg\r\n";
constexpr std::string_view kShellPrompt = "$ fg";
// DBFreq.log: the lines before the first record.
constexpr int kFreqHeaderLines = 5;

// Whole runs of a sanitized program over tens of thousands of lines or
// directories take several seconds.
constexpr milliseconds kRunTimeout{90000};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Lets the session read what the program writes for about `time`.
void PumpFor(PtySession& session, milliseconds time) {
  session.WaitQuiet(time, time);
}

// Waits until `seen` holds, looking after every piece of output (unlike
// WaitFor, which wants the output to rest, and so never returns while the
// scan keeps counting).
bool SeenSoon(PtySession& session,
              const std::function<bool(const VtScreen&)>& seen,
              milliseconds timeout = kDefaultTimeout) {
  const auto deadline = Clock::now() + timeout;
  while (!seen(session.screen())) {
    if (Clock::now() >= deadline) return false;
    PumpFor(session, milliseconds(2));
  }
  return true;
}

// The line count that row 7 shows during the scan; -1 when it shows none.
int64_t ShownLineCount(const VtScreen& screen) {
  if (screen.Text(1, 7, static_cast<int>(kProcessing.size())) != kProcessing) {
    return -1;
  }
  const std::string digits = screen.Text(18, 7, 12);
  int64_t count = -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    count = (count < 0 ? 0 : count * 10) + (c - '0');
  }
  return count;
}

// A fresh directory, in memory where the system has a place for that: a
// tree of tens of thousands of directories is made and removed there in a
// moment, where a busy disk may take a minute.
class ScratchDir {
 public:
  ScratchDir() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/trwk-signal-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        return;
      }
    }
    throw std::runtime_error("no temporary directory");
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
  }
  void Write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = Path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  std::string Read(std::string_view relative) const {
    return ReadFile(Path(relative));
  }
  bool Exists(std::string_view relative) const {
    return std::filesystem::exists(Path(relative));
  }

 private:
  std::string path_;
};

// A node whose drive C: holds the sample log, repeated `log_copies` times
// as DB\DBRIDGE.LOG, beside a tree of `tree_directories` empty directories
// for the walk to go through. The program runs in C:\MAIL with a stored
// configuration that writes the ANSI file there.
class Node {
 public:
  Node(int log_copies, int tree_directories) {
    dir_.Write("MAIL/TRWK.CFG",
               ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
    const std::string sample =
        ReadFile(SourceDir() + "/examples/node/DB/DBRIDGE.LOG");
    std::string log;
    log.reserve(sample.size() * static_cast<std::size_t>(log_copies));
    for (int i = 0; i < log_copies; ++i) log += sample;
    dir_.Write("DB/DBRIDGE.LOG", log);
    log_size_ = static_cast<int64_t>(log.size());
    requests_ = CountOf(log, "File(s) requested");
    // Two levels, a hundred below each: the walk's time goes in lists of
    // directories, not in one long one.
    ::mkdir(dir_.Path("TREE").c_str(), 0755);
    for (int i = 0; i < tree_directories; ++i) {
      const std::string upper = dir_.Path("TREE/D" + std::to_string(i / 100));
      if (i % 100 == 0) ::mkdir(upper.c_str(), 0755);
      ::mkdir((upper + "/E" + std::to_string(i % 100)).c_str(), 0755);
    }
  }

  SessionOptions Options(bool real_time) const {
    SessionOptions options;
    options.program = ProgramPath();
    options.working_dir = dir_.Path("MAIL");
    options.env = {{"TRWK_DRIVE_C", dir_.path()}};
    options.env.emplace_back("TZ", "UTC");
    options.fake_time = "1993-07-06 09:30:00";
    if (!real_time) {
      // Ten times faster, the pauses of the title and the abort box too.
      options.fake_time += " x10";
      options.env.emplace_back("DONT_FAKE_MONOTONIC", "0");
    }
    return options;
  }

  std::string LogPath() const { return dir_.Path("DB/DBRIDGE.LOG"); }
  int64_t log_size() const { return log_size_; }
  int requests() const { return requests_; }

  bool FreqLogExists() const { return dir_.Exists("MAIL/DBFreq.log"); }
  std::string FreqLogText() const { return dir_.Read("MAIL/DBFreq.log"); }
  // The records in DBFreq.log so far.
  int FreqRecords() const {
    const std::string text = dir_.Read("MAIL/DBFreq.log");
    return std::max(0, CountOf(text, "\r\n") - kFreqHeaderLines);
  }
  std::string Ansi() const { return dir_.Read("MAIL/TRWK.ANS"); }
  // The file requests the rules act on in the log's first `lines` lines.
  int RequestsInFirstLines(int64_t lines) const {
    const std::string log = dir_.Read("DB/DBRIDGE.LOG");
    int requests = 0;
    std::size_t at = 0;
    for (int64_t n = 0; n < lines && at < log.size(); ++n) {
      std::size_t end = log.find("\r\n", at);
      if (end == std::string::npos) end = log.size();
      const std::size_t tag =
          log.substr(at, end - at).find("File(s) requested");
      if (tag != std::string::npos && tag >= 16) ++requests;
      at = end + 2;
    }
    return requests;
  }

 private:
  ScratchDir dir_;
  int64_t log_size_ = 0;
  int requests_ = 0;
};

// How far the program has read the file at `path`: the offset of the
// descriptor it has open on it, or nothing when it has none.
std::optional<int64_t> ReadPosition(pid_t pid, const std::string& path) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<int64_t> position;
  while (const dirent* entry = readdir(dir)) {
    char target[4096];
    const std::string link = fds + "/" + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    if (n <= 0 || std::string_view(target, static_cast<std::size_t>(n)) != path)
      continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry->d_name);
    std::string key;
    int64_t value = 0;
    if (info >> key >> value && key == "pos:") position = value;
  }
  closedir(dir);
  return position;
}

// Suspends and resumes the output of the program's terminal, as XOFF and
// XON do. While it is suspended, the program's next write to the terminal
// waits.
class OutputFlow {
 public:
  explicit OutputFlow(pid_t pid) : pid_(pid) {
    const std::string tty = "/proc/" + std::to_string(pid) + "/fd/1";
    fd_ = open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~OutputFlow() {
    if (fd_ >= 0) {
      Resume();
      close(fd_);
    }
  }
  OutputFlow(const OutputFlow&) = delete;
  OutputFlow& operator=(const OutputFlow&) = delete;

  bool Suspend() { return fd_ >= 0 && tcflow(fd_, TCOOFF) == 0; }
  void Resume() {
    if (fd_ >= 0) tcflow(fd_, TCOON);
  }

  // Waits until the program waits in a write to the terminal, with the
  // session taking everything written before.
  bool WaitUntilWriteWaits(PtySession& session,
                           milliseconds timeout = kRunTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!InWrite()) {
      if (Clock::now() >= deadline) return false;
      PumpFor(session, milliseconds(2));
    }
    session.WaitQuiet();
    return true;
  }

 private:
  bool InWrite() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string fd;
    in >> number >> fd;
    return number == SYS_write && fd == "0x1";
  }

  pid_t pid_;
  int fd_ = -1;
};

// The file as an ANSI terminal of 80 columns shows it: the "ESC[s" CR LF
// "ESC[u" at each line's end cancel out, the cells wrap at column 80, and
// the bytes are code page 437.
void FeedAnsiFile(const std::string& file, VtScreen* screen) {
  screen->Feed(AnsiPicture(file));
}

// The end of a run that was stopped or resized on its way: exit code 0,
// the terminal as it was, the whole log counted, and the terminal showing
// the very report that went into the ANSI file, cell for cell, with
// "Program End." below it. A stale cell from before a stop or a resize
// shows up here.
void ExpectWholeReport(PtySession& session, const Node& node) {
  ASSERT_TRUE(session.WaitForTextAt(34, 24, kProgramEnd, kRunTimeout))
      << session.Describe();
  const auto status = session.WaitForExit(kRunTimeout);
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_EQ(node.FreqRecords(), node.requests());

  const std::string ansi = node.Ansi();
  ASSERT_FALSE(ansi.empty());
  VtScreen exported(25, 80);
  FeedAnsiFile(ansi, &exported);
  int differences = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 24 && column >= 34 && column <= 45) continue;
      const VtCell shown = session.screen().At(column, row);
      const VtCell want = exported.At(column, row);
      if (shown.ch != want.ch || shown.DosAttr() != want.DosAttr()) {
        ++differences;
      }
    }
  }
  EXPECT_EQ(differences, 0) << "terminal:\n"
                            << session.screen().Dump() << "exported:\n"
                            << exported.Dump();
  EXPECT_FALSE(session.screen().Contains(kShellPrompt));
}

// --- The stages of a run, and how a test gets there.

enum class Stage { kAtTitle, kAtQuestion, kInWalk, kInScan };

// Enough directories that the walk lasts over half a second, enough lines
// that the count runs for a while (in the unsanitized build).
constexpr int kWalkDirectories = 40000;
constexpr int kScanLogCopies = 2100;  // 600,600 lines
// The resizes take a good part of such a log: while a size hides the count
// the scan runs on freely, and the burst of sizes then reads about 65 MB of
// it. Six times as long a log keeps them well inside the scan.
constexpr int kResizedScanLogCopies = 6 * kScanLogCopies;

Node NodeFor(Stage stage) {
  switch (stage) {
    case Stage::kInWalk:
      return Node(1, kWalkDirectories);
    case Stage::kInScan:
      return Node(kScanLogCopies, 0);
    default:
      return Node(1, 0);
  }
}

void AnswerQuestion(PtySession& session) {
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion, kRunTimeout))
      << session.Describe();
  session.Type("n\r");
}

void AnswerDrive(PtySession& session) {
  ASSERT_TRUE(session.WaitForText(kDrivePrompt, kRunTimeout))
      << session.Describe();
  session.Type("c\r");
}

// The search screen as it stands during the walk: the drive prompt gone,
// the date on row 4.
bool ShowsWalk(const VtScreen& screen) {
  return !screen.Contains(kDrivePrompt) &&
         screen.RowText(4).find(kDateText) != std::string::npos &&
         !screen.Contains(kProcessing);
}

// The stage's picture, still in view after the program has gone.
bool ShowsStage(Stage stage, const VtScreen& screen) {
  switch (stage) {
    case Stage::kAtTitle:
      return screen.Text(26, 2, static_cast<int>(kTitle.size())) == kTitle;
    case Stage::kAtQuestion:
      return screen.Text(1, 5, static_cast<int>(kChangeQuestion.size())) ==
             kChangeQuestion;
    case Stage::kInWalk:
      return ShowsWalk(screen);
    case Stage::kInScan:
      return ShownLineCount(screen) > 0;
  }
  return false;
}

// Whether the program is in the middle of reading the log: it holds the
// log open for the scan, and has not read it to its end.
::testing::AssertionResult MidScan(const PtySession& session,
                                   const Node& node) {
  const std::optional<int64_t> at = ReadPosition(session.pid(), node.LogPath());
  if (!at) return ::testing::AssertionFailure() << "the log is not open";
  if (*at >= node.log_size()) {
    return ::testing::AssertionFailure() << "the whole log has been read";
  }
  return ::testing::AssertionSuccess() << "read up to " << *at;
}

// Brings the run to `stage`. At the scan the program is held in a write
// of its count, the count having climbed for a while, the output suspended.
void Reach(Stage stage, PtySession& session, const Node& node,
           OutputFlow& flow) {
  if (stage == Stage::kAtTitle) {
    ASSERT_TRUE(session.WaitForTextAt(26, 2, kTitle)) << session.Describe();
    return;
  }
  if (stage == Stage::kAtQuestion) {
    ASSERT_TRUE(session.WaitFor([](const VtScreen& s) {
      return ShowsStage(Stage::kAtQuestion, s) && s.cursor_column() == 53 &&
             s.cursor_row() == 5;
    })) << session.Describe();
    return;
  }
  ASSERT_NO_FATAL_FAILURE(AnswerQuestion(session));
  ASSERT_NO_FATAL_FAILURE(AnswerDrive(session));
  if (stage == Stage::kInWalk) {
    // At once: the walk is over in well under a second.
    ASSERT_TRUE(SeenSoon(session, ShowsWalk)) << session.Describe();
    ASSERT_FALSE(node.FreqLogExists()) << "the walk is already over";
    return;
  }
  // The walk of this node is over in a moment. Suspended, the output lets
  // the program go on only until its next frame; resumed a little at a
  // time, it shows the count climbing, frame by frame.
  ASSERT_TRUE(flow.Suspend());
  for (int step = 0;; ++step) {
    ASSERT_TRUE(flow.WaitUntilWriteWaits(session)) << session.Describe();
    if (ShownLineCount(session.screen()) >= 10000) break;
    ASSERT_LT(step, 2000) << session.Describe();
    flow.Resume();
    PumpFor(session, milliseconds(2));
    ASSERT_TRUE(flow.Suspend());
  }
  ASSERT_TRUE(MidScan(session, node)) << session.Describe();
}

// --- Where Ctrl-C leaves its "^C".

// Ctrl-C acts at the next console read or write: at the title once the
// pause is cut short and the next screen's first rows are drawn; at the
// question, where the cursor waits; during the walk, in the walk itself (the
// scan never starts); during the scan, at the next write of the count.
// The "^C" then goes to the start of row 25, which is blank at every stage, and
// its line end scrolls the 25-row terminal up one row: the stage's picture
// stays whole, one row up.
void ExpectBreakTrailer(Stage stage, const PtySession& session,
                        const Node& node) {
  const VtScreen& screen = session.screen();
  switch (stage) {
    case Stage::kAtTitle:
      // The next screen's first rows, drawn when the pause was cut short.
      EXPECT_NE(screen.RowText(1).find("Your settings are kept in TRWK.CFG"),
                std::string::npos)
          << session.Describe();
      break;
    case Stage::kAtQuestion:
      EXPECT_EQ(screen.Text(1, 4, static_cast<int>(kChangeQuestion.size())),
                kChangeQuestion)
          << session.Describe();
      break;
    case Stage::kInWalk:
      // The search screen with its date, one row up; no count, no file.
      EXPECT_NE(screen.RowText(3).find(kDateText), std::string::npos)
          << session.Describe();
      EXPECT_FALSE(screen.Contains(kProcessing)) << session.Describe();
      EXPECT_FALSE(node.FreqLogExists());
      break;
    case Stage::kInScan: {
      EXPECT_EQ(screen.Text(1, 6, static_cast<int>(kProcessing.size())),
                kProcessing)
          << session.Describe();
      EXPECT_TRUE(
          std::isdigit(static_cast<unsigned char>(screen.Text(18, 6, 1)[0])))
          << session.Describe();
      EXPECT_LT(node.FreqRecords(), node.requests());
      break;
    }
  }
  EXPECT_EQ(screen.RowText(24), "^C" + std::string(78, ' '))
      << session.Describe();
  EXPECT_EQ(screen.At(1, 24).DosAttr(), 0x07);  // the terminal's own colours
  EXPECT_EQ(screen.cursor_column(), 1) << session.Describe();
  EXPECT_EQ(screen.cursor_row(), 25) << session.Describe();
  EXPECT_FALSE(screen.Contains(kProgramEnd));
}

// After a continue the program draws everything again, at once, in the
// step it was stopped in: the shell's output goes, the stage's picture
// comes back. The walk, which writes nothing of its own, is redrawn too
// before it ends.
void ExpectRedrawnAfterContinue(Stage stage, PtySession& session,
                                const Node& node) {
  ASSERT_TRUE(SeenSoon(session, [stage](const VtScreen& s) {
    return !s.Contains(kShellPrompt) && ShowsStage(stage, s);
  })) << session.Describe();
  if (stage == Stage::kInWalk) {
    EXPECT_FALSE(node.FreqLogExists()) << "redrawn only once the walk ended";
  }
  if (stage == Stage::kAtQuestion) {
    ASSERT_TRUE(session.WaitFor([](const VtScreen& s) {
      return s.cursor_column() == 53 && s.cursor_row() == 5;
    })) << session.Describe();
  }
}

// Where the terminal is handed to the shell in the middle of a run (a stop,
// a signal that ends the process): the start of row 25, blank at every stage,
// so that what the shell writes there covers nothing of the screen.
void ExpectCursorBelowTheScreen(const PtySession& session) {
  EXPECT_EQ(session.screen().RowText(25), std::string(80, ' '))
      << session.Describe();
  EXPECT_EQ(session.screen().cursor_column(), 1) << session.Describe();
  EXPECT_EQ(session.screen().cursor_row(), 25) << session.Describe();
}

// How soon after Ctrl-C a run must have ended, wherever it was.
constexpr milliseconds kBreakBound{2000};

enum class Sent { kCtrlC, kStopAndContinue };

void PrintTo(Stage stage, std::ostream* out) {
  static const char* const kNames[] = {"at the title", "at the change question",
                                       "in the walk", "in the scan"};
  *out << kNames[static_cast<int>(stage)];
}

void PrintTo(Sent sent, std::ostream* out) {
  static const char* const kNames[] = {"Ctrl-C", "SIGTSTP, SIGCONT"};
  *out << kNames[static_cast<int>(sent)];
}

using Case = std::tuple<Stage, Sent>;

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kStages[] = {"Title", "ChangeQuestion", "Walk",
                                        "Scan"};
  static const char* const kSent[] = {"CtrlC", "StopAndContinue"};
  return std::string(kStages[static_cast<int>(std::get<0>(info.param))]) +
         kSent[static_cast<int>(std::get<1>(info.param))];
}

class ProgramSignalTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramSignalTest, EndsOrGoesOnWithTheTerminalAsItWas) {
  const auto [stage, sent] = GetParam();
  const Node node = NodeFor(stage);
  // The title's pause is timed by the real clock: the signal must come
  // within it, and after a stop part of it is still to run.
  PtySession session(node.Options(stage == Stage::kAtTitle));
  OutputFlow flow(session.pid());
  ASSERT_NO_FATAL_FAILURE(Reach(stage, session, node, flow));

  switch (sent) {
    case Sent::kCtrlC: {
      const auto pressed = Clock::now();
      session.Press(Key::kCtrlC);
      flow.Resume();
      const auto status = session.WaitForExit(kRunTimeout);
      ASSERT_TRUE(status.has_value()) << session.Describe();
      // Wherever it is pressed, Ctrl-C ends the run at once: a generous
      // bound, far below a walk or a scan that runs to its end.
      EXPECT_LT(Clock::now() - pressed, kBreakBound);
      EXPECT_EQ(*status, ExitStatus::Code(255)) << status->Describe();
      ExpectBreakTrailer(stage, session, node);
      EXPECT_TRUE(TerminalLeftClean(session));
      break;
    }
    case Sent::kStopAndContinue: {
      session.Signal(SIGTSTP);
      flow.Resume();
      ASSERT_TRUE(session.WaitUntilStopped(kRunTimeout)) << session.Describe();
      // Stopped, the terminal is the shell's, in its own modes, with the
      // cursor below the screen for what the shell writes.
      EXPECT_TRUE(TerminalLeftClean(session));
      EXPECT_TRUE(ShowsStage(stage, session.screen())) << session.Describe();
      ExpectCursorBelowTheScreen(session);
      if (stage == Stage::kInWalk) {
        EXPECT_FALSE(node.FreqLogExists());
      }
      if (stage == Stage::kInScan) {
        EXPECT_TRUE(MidScan(session, node));
      }
      session.Scribble(kShellScreen);
      ASSERT_TRUE(session.screen().Contains(kShellPrompt));

      session.Signal(SIGCONT);
      ASSERT_NO_FATAL_FAILURE(ExpectRedrawnAfterContinue(stage, session, node));
      EXPECT_FALSE(session.Modes().c_lflag & ECHO) << "not raw again";
      if (stage == Stage::kAtTitle) {
        ASSERT_NO_FATAL_FAILURE(AnswerQuestion(session));
      }
      if (stage == Stage::kAtTitle || stage == Stage::kAtQuestion) {
        if (stage == Stage::kAtQuestion) session.Type("n\r");
        ASSERT_NO_FATAL_FAILURE(AnswerDrive(session));
      }
      ExpectWholeReport(session, node);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    StagesBySignals, ProgramSignalTest,
    ::testing::Combine(::testing::Values(Stage::kAtTitle, Stage::kAtQuestion,
                                         Stage::kInWalk, Stage::kInScan),
                       ::testing::Values(Sent::kCtrlC, Sent::kStopAndContinue)),
    CaseName);

// --- Signals that end the process.

// Each signal whose default ends the process and that a program may catch
// (all but Ctrl-C's, which is a break, and a broken pipe's, which the
// program ignores) ends the run the same way: the records collected so far
// reach DBFreq.log whole, the terminal is handed back in its own modes with
// mouse reporting off, and the process goes by that signal (as it would
// have without the program's handling, core dump and all).

// Who writes DBFreq.log's block, slowed down, when a second signal comes:
// the handler of the first one (the first came with the program held in a
// write to the terminal), or the program itself (the first came in the
// middle of that write, and waits for its end).
enum class BlockWriter { kHandler, kProgram };

struct Deadly {
  int signal;
  const char* name;
  // Another deadly signal, sent while the block is written; 0: none. It
  // waits, or goes: the block is written whole and the first one ends the
  // process.
  int then = 0;
  BlockWriter writer = BlockWriter::kHandler;
};

// Not constexpr: the real-time signals are numbered at run time.
const Deadly kDeadlySignals[] = {
    {SIGTERM, "Terminate"}, {SIGHUP, "HangUp"},   {SIGQUIT, "Quit"},
    {SIGABRT, "Abort"},     {SIGALRM, "Alarm"},   {SIGUSR1, "User1"},
    {SIGUSR2, "User2"},     {SIGXCPU, "CpuTime"}, {SIGVTALRM, "Virtual"},
    {SIGPROF, "Profile"},   {SIGPWR, "Power"},    {SIGSYS, "BadCall"},
    {SIGRTMIN, "RealTime"}};

// A second signal of each kind: one whose default dumps core (QUIT), one
// of the user's own (USR1, USR2), a terminate after a hang-up, and one
// without a core after one with a core (ABRT then USR2: the process must
// still dump core). Each while the handler writes the block and while the
// program does.
const Deadly kSecondSignals[] = {
    {SIGTERM, "TerminateThenQuit", SIGQUIT},
    {SIGTERM, "TerminateThenUser1", SIGUSR1},
    {SIGHUP, "HangUpThenTerminate", SIGTERM},
    {SIGABRT, "AbortThenUser2", SIGUSR2},
    {SIGTERM, "InItsWriteTerminateThenQuit", SIGQUIT, BlockWriter::kProgram},
    {SIGHUP, "InItsWriteHangUpThenTerminate", SIGTERM, BlockWriter::kProgram},
    {SIGABRT, "InItsWriteAbortThenUser2", SIGUSR2, BlockWriter::kProgram}};

// How long each write of DBFreq.log takes with its second signal: time
// enough to see the program waiting in it and to send the signals there.
constexpr milliseconds kSlowWrite{1500};

void PrintTo(const Deadly& deadly, std::ostream* out) { *out << deadly.name; }

// Whether the program waits in a slowed write (the fault library's sleep).
bool InSlowWrite(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_clock_nanosleep;
}

// Waits until the program waits in a slowed write; false when it ended or
// did not get there within `timeout`.
bool SeenInSlowWrite(PtySession& session, milliseconds timeout = kSlowWrite) {
  const auto deadline = Clock::now() + timeout;
  while (!InSlowWrite(session.pid())) {
    if (Clock::now() >= deadline) return false;
    PumpFor(session, milliseconds(1));
  }
  return true;
}

// Whether `sig`, sent to the process, still waits to be taken by it.
bool Pending(pid_t pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("ShdPnd:")) continue;
    const uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (sig - 1) & 1) != 0;
  }
  return false;
}

// Waits until the program has taken `sig`; false when it did not in time.
bool SeenTaken(PtySession& session, int sig) {
  const auto deadline = Clock::now() + kSlowWrite;
  while (Pending(session.pid(), sig)) {
    if (Clock::now() >= deadline) return false;
    PumpFor(session, milliseconds(1));
  }
  return true;
}

using DeathCase = std::tuple<Stage, Deadly>;

class ProgramDeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(ProgramDeathTest, EndsWithTheBlockWrittenAndTheTerminalAsItWas) {
  const auto [stage, deadly] = GetParam();
  const int sig = deadly.signal;
  const Node node = NodeFor(stage);
  SessionOptions options = node.Options(stage == Stage::kAtTitle);
  if (deadly.then != 0) {
    options.preload = FaultShimPath();
    options.env.emplace_back("TRWK_FAULT",
                             "write:slow" + std::to_string(kSlowWrite.count()) +
                                 ":/MAIL/DBFreq.log");
  }
  PtySession session(options);
  OutputFlow flow(session.pid());
  ASSERT_NO_FATAL_FAILURE(Reach(stage, session, node, flow));

  if (deadly.then != 0 && deadly.writer == BlockWriter::kProgram) {
    // On to the next block, which the program writes itself, slowly: the
    // first signal comes in the middle of that write, and waits for it.
    flow.Resume();
    ASSERT_TRUE(SeenInSlowWrite(session, kRunTimeout)) << session.Describe();
    session.Signal(sig);
    ASSERT_TRUE(SeenTaken(session, sig)) << session.Describe();
    ASSERT_TRUE(InSlowWrite(session.pid())) << session.Describe();
    session.Signal(deadly.then);
  } else {
    session.Signal(sig);
    flow.Resume();
    if (deadly.then != 0) {
      // The handler writes the block, slowly: the second signal comes then.
      ASSERT_TRUE(SeenInSlowWrite(session)) << session.Describe();
      session.Signal(deadly.then);
    }
  }
  const auto status = session.WaitForExit(kRunTimeout);
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::KilledBy(sig)) << status->Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_TRUE(ShowsStage(stage, session.screen())) << session.Describe();
  ExpectCursorBelowTheScreen(session);
  if (stage == Stage::kInWalk) {
    EXPECT_FALSE(node.FreqLogExists());
  }
  if (stage == Stage::kInScan) {
    EXPECT_LT(node.FreqRecords(), node.requests());
    // The records collected in memory went to the file before the
    // process did: at least those of every line the screen counted, and
    // whole.
    const int64_t shown = ShownLineCount(session.screen());
    EXPECT_GE(node.FreqRecords(), node.RequestsInFirstLines(shown))
        << "lines shown: " << shown;
    EXPECT_TRUE(node.FreqLogText().ends_with("\r\n"));
  }
}

std::string DeathCaseName(const ::testing::TestParamInfo<DeathCase>& info) {
  static const char* const kStages[] = {"Title", "ChangeQuestion", "Walk",
                                        "Scan"};
  return std::string(kStages[static_cast<int>(std::get<0>(info.param))]) +
         std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    StagesBySignals, ProgramDeathTest,
    ::testing::Combine(::testing::Values(Stage::kAtTitle, Stage::kAtQuestion,
                                         Stage::kInWalk, Stage::kInScan),
                       ::testing::ValuesIn(kDeadlySignals)),
    DeathCaseName);

// A second signal while the block is written, by the handler of the first
// or by the program: only the scan has a block to write.
INSTANTIATE_TEST_SUITE_P(
    SecondSignalInTheBlockWrite, ProgramDeathTest,
    ::testing::Combine(::testing::Values(Stage::kInScan),
                       ::testing::ValuesIn(kSecondSignals)),
    DeathCaseName);

// A shell's "kill %1" on a stopped job: a terminate, then a continue so
// that the job can take it. The terminal, handed back at the stop, stays
// the shell's.
TEST(ProgramStopTest, TerminatedWhileStoppedAsAShellKillsAStoppedJob) {
  const Node node = NodeFor(Stage::kAtQuestion);
  PtySession session(node.Options(false));
  OutputFlow flow(session.pid());
  ASSERT_NO_FATAL_FAILURE(Reach(Stage::kAtQuestion, session, node, flow));
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitUntilStopped()) << session.Describe();
  session.Scribble(kShellScreen);
  session.Signal(SIGTERM);
  session.Signal(SIGCONT);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::KilledBy(SIGTERM)) << status->Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_TRUE(session.screen().Contains(kShellPrompt)) << session.Describe();
}

// --- Resizes.

// Whether a terminal of rows x columns shows a frame drawn for that size:
// a note on its last row (or below the 25 rows) when it is smaller than
// 80x25 and none anywhere when it is not, and the part of the screen that
// fits (the top left part, the cursor being hidden), where `shown` finds
// what the stage shows.
bool ShowsAtSize(const VtScreen& screen, int rows, int columns,
                 const std::function<bool(const VtScreen&)>& shown) {
  const bool small = rows < 25 || columns < 80;
  if (!small) return !screen.Contains("Tarnowick needs") && shown(screen);
  const int note_row = rows > 25 ? 26 : rows;
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  std::string note = " Tarnowick needs 80x25; this terminal is " + size + " ";
  // A terminal too narrow for it gets a short note whole.
  if (static_cast<int>(note.size()) > columns) {
    note = " Tarnowick needs 80x25, not " + size + " ";
  }
  if (screen.RowText(note_row).rfind(note.substr(0, columns), 0) != 0) {
    return false;
  }
  const int drawn_rows = rows >= 25 ? 25 : rows - 1;
  return drawn_rows < 7 || columns < 30 || shown(screen);
}

bool ShowsCount(const VtScreen& screen) { return ShownLineCount(screen) >= 0; }

TEST(ProgramResizeTest, ResizedDuringTheWalkIsDrawnAgainAtOnce) {
  const Node node(1, kWalkDirectories);
  PtySession session(node.Options(false));
  OutputFlow flow(session.pid());
  ASSERT_NO_FATAL_FAILURE(Reach(Stage::kInWalk, session, node, flow));
  const auto date_shown = [](const VtScreen& s) {
    return s.RowText(4).find(kDateText) != std::string::npos;
  };
  for (const auto& [rows, columns] : {std::pair{20, 60}, std::pair{25, 80}}) {
    session.Resize(rows, columns);
    ASSERT_TRUE(SeenSoon(session,
                         [&](const VtScreen& s) {
                           return ShowsAtSize(s, rows, columns, date_shown);
                         }))
        << rows << "x" << columns << "\n"
        << session.Describe();
    EXPECT_FALSE(node.FreqLogExists()) << "drawn only once the walk ended";
  }
  ExpectWholeReport(session, node);
}

TEST(ProgramResizeTest, ResizedOverAndOverDuringTheScanEndsWithTheReport) {
  const Node node(kResizedScanLogCopies, 0);
  PtySession session(node.Options(false));
  OutputFlow flow(session.pid());
  ASSERT_NO_FATAL_FAILURE(Reach(Stage::kInScan, session, node, flow));

  // One size at a time: each frame after a resize fits the new size. Row
  // 7 is in view in each, so the count keeps the program writing, and the
  // suspended output keeps holding it.
  const std::pair<int, int> kSteps[] = {{20, 60}, {25, 80}, {10, 40}, {30, 100},
                                        {24, 79}, {40, 60}, {8, 20},  {25, 80}};
  for (const auto& [rows, columns] : kSteps) {
    session.Resize(rows, columns);
    flow.Resume();
    ASSERT_TRUE(SeenSoon(session,
                         [rows = rows, columns = columns](const VtScreen& s) {
                           return ShowsAtSize(s, rows, columns, ShowsCount);
                         }))
        << rows << "x" << columns << "\n"
        << session.Describe();
    ASSERT_TRUE(flow.Suspend());
    ASSERT_TRUE(flow.WaitUntilWriteWaits(session));
    ASSERT_TRUE(MidScan(session, node)) << rows << "x" << columns;
  }

  // Then a burst, faster than frames come, down to a single cell. (Where
  // row 7 is out of view the program writes nothing while it counts, and
  // runs on freely until the next size.)
  const std::pair<int, int> kBurst[] = {{1, 1}, {25, 80}, {3, 12},  {50, 200},
                                        {2, 5}, {24, 80}, {25, 79}, {12, 30}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [rows, columns] : kBurst) {
      session.Resize(rows, columns);
      flow.Resume();
      PumpFor(session, milliseconds(1));
      ASSERT_TRUE(flow.Suspend());
    }
  }
  ASSERT_TRUE(flow.WaitUntilWriteWaits(session));
  ASSERT_TRUE(MidScan(session, node));
  session.Resize(25, 80);
  flow.Resume();
  ExpectWholeReport(session, node);
}

}  // namespace
}  // namespace trwk::e2e
