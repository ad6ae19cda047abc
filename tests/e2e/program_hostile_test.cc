// Whole runs of the program on inputs made to hurt it: a log of a gigabyte
// with no line end, every byte value, NUL bytes, a million tiny lines;
// drives of a million files, of directories nested far deeper than any path
// may be long, of directory loops, of names with every byte value. Each
// run must end the way the rules say, in little memory, in bounded time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "support/freq_log_model.h"
#include "support/report_schema.h"

namespace trwk::e2e {
namespace {

namespace fs = std::filesystem;

constexpr long kMiB = 1024;  // in KiB, as the peak memory is counted
// The most a run may hold, whatever it reads (without the sanitizers,
// whose runtime takes memory of its own).
constexpr long kMemoryLimitKib = 16 * kMiB;
constexpr long kGiB = 1024L * 1024 * 1024;

// The speeds in counter order, and where each count stands on row 12 of
// the report.
constexpr std::array<int, 6> kSpeeds = {300, 1200, 2400, 9600, 14400, 16800};
constexpr std::array<int, 6> kCountColumns = {8, 18, 31, 44, 57, 72};
using Counts = std::array<long, 6>;

// --- Logs.

std::string Line(std::string_view time, std::string_view message) {
  return "07/05 " + std::string(time) + "  " + std::string(message) + "\r\n";
}

std::string Connect(int speed) {
  return Line("23:15:03", "Modem reports: CONNECT " + std::to_string(speed));
}

// A call from `name` at `address` at `speed` that asks for `file`.
std::string Call(int speed, std::string_view name, std::string_view address,
                 std::string_view file) {
  return Connect(speed) +
         Line("23:15:05", "EMSI: " + std::string(name) + ", Anytown") +
         Line("23:15:05", std::string(address) + ", D'Bridge 1.53") +
         Line("23:15:20", "File(s) requested: " + std::string(file)) +
         Line("23:16:40", "Inbound call complete");
}

std::string Pad18(std::string_view text) {
  std::string padded(text);
  if (padded.size() < 18) padded.append(18 - padded.size(), ' ');
  return padded;
}

std::string Record(std::string_view name, std::string_view address,
                   std::string_view file) {
  return "07/05 23:15:05  " + Pad18(name) + "    " + Pad18(address) +
         Pad18(file) + "\r\n";
}

// The usual call of these tests, and its record.
const std::string kCall = Call(14400, "Example Board", "1:234/5", "FILES");
const std::string kRecord = Record("Example Board", "1:234/5", "FILES");

// The counts on the exported report, read back from its row 12; -1 where
// no number stands.
Counts CountsOnReport(const std::string& ansi) {
  const std::vector<std::string> rows = AnsiRows(ansi);
  Counts counts;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::string text = RowText(rows, 12, kCountColumns[i], 10);
    const std::string digits =
        text.substr(0, text.find_first_not_of("0123456789"));
    counts[i] = digits.empty() ? -1 : std::stol(digits);
  }
  return counts;
}

std::string Describe(const Counts& counts) {
  std::string text;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    text += std::to_string(kSpeeds[i]) + ":" + std::to_string(counts[i]) + " ";
  }
  return text;
}

// A run with the stored settings, its memory measured.
ChildRun RunOn(const TempDir& node) {
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.measure_memory = true;
  run.timeout = std::chrono::seconds(120);
  return run;
}

// A node with its settings stored: the ANSI file goes to C:\MAIL.
void StoreSettings(const TempDir& node) {
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
}

// The run's peak memory, where it can be judged.
void ExpectSmall(const ChildOutcome& outcome) {
  if (BuiltWithSanitizers()) return;
  EXPECT_GT(outcome.peak_rss_kib, 0) << "no measure of the peak memory";
  EXPECT_LT(outcome.peak_rss_kib, kMemoryLimitKib);
}

// ---------------------------------------------------------------------
// Logs of every shape, read through to the report.

struct LogCase {
  std::string name;
  std::function<std::string()> log;
  int exit_code;
  Counts counts;        // on the report (with exit code 0)
  std::string records;  // in DBFreq.log
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class HostileLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(HostileLogTest, IsReadByTheLineRules) {
  const LogCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.Write("DB/DBRIDGE.LOG", c.log());
  const ChildOutcome outcome = RunChild(RunOn(node));
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), c.records);
  if (c.exit_code == 0) {
    const Counts counts = CountsOnReport(node.Read("MAIL/TRWK.ANS"));
    EXPECT_EQ(counts, c.counts) << Describe(counts);
  }
  ExpectSmall(outcome);
}

// The percentages on row 13 of the exported report, and the total on row 7.
constexpr std::array<int, 6> kPercentColumns = {6, 17, 30, 43, 56, 70};

Counts PercentsOnReport(const std::string& ansi) {
  const std::vector<std::string> rows = AnsiRows(ansi);
  Counts percents;
  for (std::size_t i = 0; i < percents.size(); ++i) {
    const std::string text = RowText(rows, 13, kPercentColumns[i], 3);
    percents[i] = std::stol(text);
  }
  return percents;
}

long TotalOnReport(const std::string& ansi) {
  const std::string row = RowText(AnsiRows(ansi), 7, 1, 80);
  constexpr std::string_view kLabel = "Total Connections: ";
  return std::stol(row.substr(row.find(kLabel) + kLabel.size()));
}

// A name from the log as the page must write it: Unicode, with the five
// characters of markup as references.
std::string AsPageText(const std::string& unicode) {
  std::string text;
  for (const char ch : unicode) {
    switch (ch) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '"':
        text += "&quot;";
        break;
      case '\'':
        text += "&#39;";
        break;
      default:
        text += ch;
    }
  }
  return text;
}

// The same logs with the JSON report and the page asked for: the report
// tells the screen's counts, percentages and total and the requests of
// DBFreq.log, in the schema's form; the page shows the names as text.
TEST_P(HostileLogTest, JsonReportAndPageTellWhatTheScreenShows) {
  const LogCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.Write("DB/DBRIDGE.LOG", c.log());
  ChildRun run = RunOn(node);
  run.args = {"--json", "--html"};
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  if (c.exit_code != 0) {
    EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS.json"));
    return;
  }
  const std::string text = node.Read("MAIL/TRWK.ANS.json");
  ASSERT_TRUE(testing::MatchesReportSchema(text));
  const nlohmann::json json = nlohmann::json::parse(text);
  const std::string ansi = node.Read("MAIL/TRWK.ANS");
  const Counts counts = CountsOnReport(ansi);
  const Counts percents = PercentsOnReport(ansi);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(json["speeds"][i]["count"], counts[i]) << kSpeeds[i];
    EXPECT_EQ(json["speeds"][i]["percent"], percents[i]) << kSpeeds[i];
  }
  EXPECT_EQ(json["total"], TotalOnReport(ansi));
  EXPECT_EQ(json["requests"],
            testing::ModelRequests(node.Read("MAIL/DBFreq.log")));
  const std::string page = node.Read("MAIL/TRWK.ANS.html");
  for (const auto& file : json["requests"]["files"]) {
    EXPECT_NE(page.find("<tr><td>" + AsPageText(file["name"]) + "</td>"),
              std::string::npos)
        << file;
  }
  for (const auto& system : json["requests"]["systems"]) {
    EXPECT_NE(page.find("<tr><td>" + AsPageText(system["name"]) + "</td><td>" +
                        AsPageText(system["address"]) + "</td>"),
              std::string::npos)
        << system;
  }
  ExpectSmall(outcome);
}

// Every byte but the line ends (10, 13) and the end of the file (26), in
// lines of 64.
std::string EveryByteInLines() {
  std::string log;
  for (int block = 0; block < 4; ++block) {
    std::string bytes;
    for (int b = block * 64; b < block * 64 + 64; ++b) {
      if (b != 10 && b != 13 && b != 26) bytes.push_back(static_cast<char>(b));
    }
    log += Line("23:00:00", bytes);
  }
  return log;
}

// Fields of high and control bytes, taken as they stand.
const std::string kOddName = "\x80\x9f\xa0\xfe\xff\x01\x1b Board";
const std::string kOddAddress = "\xb2\xdb\x7f:\xe1/5";
const std::string kOddFile("\x01\x02\x08\x09\x0e\x0b\x0c\x7f\xff\x00 F", 12);

std::string EveryByteLog() {
  return EveryByteInLines() + Call(2400, kOddName, kOddAddress, kOddFile) +
         EveryByteInLines() +
         // The end of the file: nothing after it counts.
         "\x1a" + kCall + EveryByteInLines();
}

// NUL bytes: where the blanks go, in a name, as whole lines.
std::string NulLog() {
  std::string log(1000, '\0');
  log += "\r\n";
  log += "07/05 23:15:03" + std::string(2, '\0') +
         "Modem reports: CONNECT 9600\r\n";
  log += Call(1200, std::string("Ex\0mple", 7), "2:345/6", "NUL");
  log += std::string(5000, '\0');
  return log;
}

// A million lines of a byte or two: empty ones (CR, CR LF, a line feed
// alone), one character; ten calls among them.
std::string MillionTinyLines() {
  const std::string_view tiny[] = {"\r\n", "\r", "x\r\n", "\n\r", "\r\n\n"};
  std::string log;
  log.reserve(3'500'000);
  for (int i = 0; i < 1'000'000; ++i) {
    if (i % 100'000 == 50'000)
      log += Connect(i % 200'000 == 50'000 ? 9600 : 300);
    log += tiny[i % 5];
  }
  return log;
}

// More connections at one speed than 16 bits can count.
std::string SeventyThousandCalls() {
  const std::string connect = Connect(2400);
  std::string log;
  log.reserve(connect.size() * 70'001);
  for (int i = 0; i < 70'000; ++i) log += connect;
  log += Connect(16800);
  return log;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, HostileLogTest,
    ::testing::Values(
        LogCase{"EveryByteValue", EveryByteLog, 0, Counts{0, 0, 1, 0, 0, 0},
                Record(kOddName, kOddAddress, kOddFile)},
        LogCase{"NulBytes", NulLog, 0, Counts{0, 1, 0, 1, 0, 0},
                Record(std::string("Ex\0mple", 7), "2:345/6", "NUL")},
        LogCase{"AMillionTinyLines", MillionTinyLines, 0,
                Counts{5, 0, 0, 5, 0, 0}, ""},
        LogCase{"BeyondSixteenBitCounts", SeventyThousandCalls, 0,
                Counts{0, 0, 70000, 0, 0, 1}, ""},
        // A line feed alone ends a line too (a log written on a Unix-like
        // host): three calls with line feeds only are three calls.
        LogCase{"LineFeedsAlone",
                [] {
                  std::string log = kCall + kCall + kCall;
                  std::erase(log, '\r');
                  return log;
                },
                0, Counts{0, 0, 0, 0, 3, 0}, kRecord + kRecord + kRecord},
        // Nothing but line ends and end marks: no connection at all.
        LogCase{"OnlyLineEnds",
                [] { return std::string(100'000, '\r') + "\x1a" + kCall; }, 4,
                Counts{}, ""}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// A "log" that is no file: a named pipe with no writer, an endless device,
// a directory. The walk takes none of them for the log (reading one would
// never end), and finds no log.

struct NotAFileLogCase {
  std::string name;
  std::function<bool(const std::string& path)> make;
};

void PrintTo(const NotAFileLogCase& c, std::ostream* os) { *os << c.name; }

class NotAFileLogTest : public ::testing::TestWithParam<NotAFileLogCase> {};

TEST_P(NotAFileLogTest, IsNotTakenForTheLog) {
  const NotAFileLogCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.MakeDir("DB");
  ASSERT_TRUE(c.make(node.Path("DB/DBRIDGE.LOG")));
  ChildRun run = RunOn(node);
  run.timeout = std::chrono::seconds(20);
  const ChildOutcome outcome = RunChild(run);
  // "Can't find log!.", before DBFreq.log is made.
  EXPECT_EQ(outcome.status.Describe(), Ended(1)) << Describe(outcome);
  EXPECT_FALSE(node.Exists("MAIL/DBFreq.log"));
}

bool LinkTo(const std::string& target, const std::string& path) {
  return symlink(target.c_str(), path.c_str()) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, NotAFileLogTest,
    ::testing::Values(NotAFileLogCase{"NamedPipe",
                                      [](const std::string& path) {
                                        return mkfifo(path.c_str(), 0644) == 0;
                                      }},
                      NotAFileLogCase{"LinkToEndlessZeros",
                                      [](const std::string& path) {
                                        return LinkTo("/dev/zero", path);
                                      }},
                      NotAFileLogCase{"LinkToEndlessRandomBytes",
                                      [](const std::string& path) {
                                        return LinkTo("/dev/urandom", path);
                                      }},
                      NotAFileLogCase{"LinkToTheProgramsOwnInput",
                                      [](const std::string& path) {
                                        return LinkTo("/proc/self/fd/0", path);
                                      }},
                      NotAFileLogCase{"Directory",
                                      [](const std::string& path) {
                                        return mkdir(path.c_str(), 0755) == 0;
                                      }}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// A log of a gigabyte that is one line: it is read through a buffer of a
// fixed size, never held whole. Made on a file system of the test's own,
// in memory, so the disk is spared.

struct HugeLineCase {
  std::string name;
  // Fills the log at `path`; returns what went wrong, or "".
  std::function<std::string(const std::string& path)> make;
  int exit_code;
  std::string records;
};

void PrintTo(const HugeLineCase& c, std::ostream* os) { *os << c.name; }

class HugeLineTest : public ::testing::TestWithParam<HugeLineCase> {};

TEST_P(HugeLineTest, IsReadInLittleMemory) {
  const HugeLineCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.MakeDir("DB");
  const std::string log = node.Path("DB/DBRIDGE.LOG");
  const PrivateDiskOutcome outcome = RunOnPrivateDisk(
      node.Path("DB"), "size=1100m", [&] { return c.make(log); }, RunOn(node),
      node.Path("MAIL"));
  if (!outcome.can_mount) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_EQ(outcome.setup_error, "");
  EXPECT_EQ(outcome.run.status.Describe(), Ended(c.exit_code))
      << Describe(outcome.run);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), c.records);
  ExpectSmall(outcome.run);
  std::printf("  %s: %.1f s, peak %ld KiB\n", c.name.c_str(),
              outcome.run.seconds, outcome.run.peak_rss_kib);
}

// A gigabyte of "A", written in pieces of a mebibyte.
std::string GigabyteOfLetters(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot create the log";
  const std::string piece(1 << 20, 'A');
  bool written = true;
  for (long done = 0; written && done < kGiB; done += piece.size()) {
    written = write(fd, piece.data(), piece.size()) ==
              static_cast<ssize_t>(piece.size());
  }
  close(fd);
  return written ? "" : "cannot write the log";
}

// A gigabyte of NUL bytes (a hole: nothing written), then a line end and a
// call.
std::string GigabyteOfNulsThenACall(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "cannot create the log";
  const std::string tail = "\r\n" + kCall;
  const bool written = pwrite(fd, tail.data(), tail.size(), kGiB) ==
                       static_cast<ssize_t>(tail.size());
  close(fd);
  return written ? "" : "cannot write the log";
}

INSTANTIATE_TEST_SUITE_P(
    Logs, HugeLineTest,
    ::testing::Values(
        // No line end at all: one line, no connection.
        HugeLineCase{"GigabyteWithoutLineEnd", GigabyteOfLetters, 4, ""},
        // The line of NULs ends at last, and the call after it counts.
        HugeLineCase{"GigabyteOfNulsThenACall", GigabyteOfNulsThenACall, 0,
                     kRecord}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// Drives that are hard to walk.

// Makes `count` names in `dir` for one empty file (hard links: a million
// of them cost no more than their directory entries).
std::string LinkNames(const std::string& dir, const std::string& prefix,
                      int count, const std::string& target) {
  const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir_fd < 0) return "cannot open " + dir;
  std::string problem;
  for (int i = 0; i < count && problem.empty(); ++i) {
    const std::string name = prefix + std::to_string(i) + ".TXT";
    if (linkat(AT_FDCWD, target.c_str(), dir_fd, name.c_str(), 0) != 0) {
      problem = "cannot link " + name + ": " + std::strerror(errno);
    }
  }
  close(dir_fd);
  return problem;
}

struct BigTreeCase {
  std::string name;
  int directories;
  int files_each;
  // The most the walk may hold, in KiB; the listing of a directory is held
  // while its subdirectories are walked.
  long memory_limit_kib;
};

void PrintTo(const BigTreeCase& c, std::ostream* os) { *os << c.name; }

class BigTreeTest : public ::testing::TestWithParam<BigTreeCase> {};

TEST_P(BigTreeTest, IsWalkedToTheLog) {
  const BigTreeCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.MakeDir("TREE");
  const std::string tree = node.Path("TREE");
  const PrivateDiskOutcome outcome = RunOnPrivateDisk(
      tree, "size=64m,nr_inodes=0",
      [&]() -> std::string {
        const std::string empty = tree + "/EMPTY";
        WriteWhole(empty, "");
        for (int d = 0; d < c.directories; ++d) {
          const std::string dir = tree + "/D" + std::to_string(d);
          if (mkdir(dir.c_str(), 0755) != 0) return "cannot make " + dir;
          const std::string problem = LinkNames(dir, "F", c.files_each, empty);
          if (!problem.empty()) return problem;
          // The log in the middle of the walk, among names like its own.
          if (d == c.directories / 2) {
            WriteWhole(dir + "/DBRIDGE.LOG", kCall);
            for (const char* near :
                 {"DBRIDGE.LO", "DBRIDGE.LOGX", "XDBRIDGE.LOG", "DBRIDGE",
                  "DBRIDGE.LOG.TXT"}) {
              WriteWhole(dir + "/" + near, kCall + kCall);
            }
          }
        }
        return "";
      },
      RunOn(node), node.Path("MAIL"));
  if (!outcome.can_mount) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_EQ(outcome.setup_error, "");
  EXPECT_EQ(outcome.run.status.Describe(), Ended(0)) << Describe(outcome.run);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), kRecord);
  if (!BuiltWithSanitizers()) {
    EXPECT_LT(outcome.run.peak_rss_kib, c.memory_limit_kib);
  }
  std::printf("  %d files: walked in %.1f s, peak %ld KiB\n",
              c.directories * c.files_each, outcome.run.seconds,
              outcome.run.peak_rss_kib);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, BigTreeTest,
    ::testing::Values(
        // A million files in a thousand directories.
        BigTreeCase{"AMillionFiles", 1000, 1000, kMemoryLimitKib},
        // A quarter of a million in one directory: its listing is held
        // whole, some 60 bytes a name.
        BigTreeCase{"AQuarterMillionInOneDirectory", 1, 250'000,
                    kMemoryLimitKib + 250'000 * 80 / 1024}),
    [](const auto& test) { return test.param.name; });

// Directories nested thousands deep, far past the longest path the host
// takes at once. The walk goes down only as far as a DOS path reaches: a
// log 32 levels down (C:\ and 64 characters) is found; deeper ones, which
// would be met later and so win, are not.
TEST(ProgramHostileTest, DeepestTreeIsWalkedToThePathLimit) {
  constexpr int kDepth = 3000;
  TempDir node;
  StoreSettings(node);
  node.MakeDir("d");
  const std::string top = node.Path("d");
  const PrivateDiskOutcome outcome = RunOnPrivateDisk(
      top, "size=64m",
      [&]() -> std::string {
        int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
        for (int depth = 2; depth <= kDepth && fd >= 0; ++depth) {
          if (mkdirat(fd, "d", 0755) != 0) break;
          const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
          close(fd);
          fd = next;
          const std::string log =
              depth == 32       ? kCall
              : depth == 33     ? Call(300, "Too Deep", "1:1/1", "LEVEL33")
              : depth == kDepth ? Call(300, "Deepest", "1:1/2", "BOTTOM")
                                : "";
          if (log.empty()) continue;
          const int file =
              openat(fd, "DBRIDGE.LOG", O_WRONLY | O_CREAT | O_TRUNC, 0644);
          const bool written =
              file >= 0 && write(file, log.data(), log.size()) ==
                               static_cast<ssize_t>(log.size());
          if (file >= 0) close(file);
          if (!written) {
            close(fd);
            return "cannot write the log at depth " + std::to_string(depth);
          }
          if (depth == kDepth) {
            close(fd);
            return "";
          }
        }
        if (fd >= 0) close(fd);
        return "the tree stopped short of its depth";
      },
      RunOn(node), node.Path("MAIL"));
  if (!outcome.can_mount) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_EQ(outcome.setup_error, "");
  EXPECT_EQ(outcome.run.status.Describe(), Ended(0)) << Describe(outcome.run);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), kRecord);
  ExpectSmall(outcome.run);
}

// Directory links that lead round in circles, up, out of the drive or
// nowhere are not followed: a log behind one is not found, and the walk
// ends.
TEST(ProgramHostileTest, DirectoryLinkLoopsAreNotFollowed) {
  TempDir node;
  TempDir outside;
  StoreSettings(node);
  node.Write("DB/DBRIDGE.LOG", kCall);
  outside.Write("DBRIDGE.LOG", Call(300, "Outside", "1:1/1", "OUTSIDE"));
  node.MakeDir("LOOP");
  const std::vector<std::pair<std::string, std::string>> links = {
      {"LOOP/SELF", "."},
      {"LOOP/UP", ".."},
      {"LOOP/TOP", node.path()},
      {"LOOP/HOSTROOT", "/"},
      {"LOOP/OUT", outside.path()},
      {"LOOP/RING1", "RING2"},
      {"LOOP/RING2", "RING1"},
      {"LOOP/NOWHERE", "missing/dir"},
      {"DB/SUB", "../LOOP"},
      // A log that is a link to itself.
      {"LOOP/DBRIDGE.LOG", "DBRIDGE.LOG"},
  };
  for (const auto& [from, to] : links) {
    fs::create_directory_symlink(to, node.Path(from));
  }
  ChildRun run = RunOn(node);
  run.timeout = std::chrono::seconds(60);
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(0)) << Describe(outcome);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), kRecord);
  ExpectSmall(outcome);
}

// Names with every byte a host name may hold (all but "/" and NUL), alone,
// between letters, and all together, for directories that each hold the
// log, and for files. Whichever of the logs the walk takes last is read.
TEST(ProgramHostileTest, NamesWithEveryByteValue) {
  TempDir node;
  StoreSettings(node);
  node.Write("DBRIDGE.LOG", kCall);
  std::vector<std::string> names;
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b == '/') continue;
    const std::string one(1, static_cast<char>(b));
    all += one;
    if (one != ".") names.push_back(one);
    names.push_back("a" + one + "z");
  }
  names.push_back(all);  // 254 bytes
  names.push_back(std::string(all.rbegin(), all.rend()));
  for (const std::string& name : names) {
    const std::string dir = node.path() + "/" + name;
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << name;
    WriteWhole(dir + "/DBRIDGE.LOG", kCall);
    WriteWhole(dir + "/" + name.substr(0, 200) + ".LOG", kCall);
  }
  node.MakeDir("FILES");
  for (const std::string& name : names) {
    WriteWhole(node.Path("FILES/" + name), "x");
  }
  ChildRun run = RunOn(node);
  run.timeout = std::chrono::seconds(60);
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(0)) << Describe(outcome);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), kRecord);
  ExpectSmall(outcome);
}

// A directory whose name is longer than a DOS path may be. The find's text
// is cut where a DOS path ends: for a directory below C:\ with such a name
// the text left names C:\ and a piece of the name, which may read as a
// pattern for files there. They are not in the long directory, and must not
// be taken for its log in place of the log found before.
struct LongNameCase {
  std::string name;
  std::string directory;  // in C:\, beside C:\DBRIDGE.LOG
  std::string file;       // a file in C:\ too, or ""
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class LongDirectoryNameTest : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongDirectoryNameTest, FindsNoLogThatIsNotThere) {
  const LongNameCase& c = GetParam();
  TempDir node;
  StoreSettings(node);
  node.Write("DBRIDGE.LOG", kCall);
  node.MakeDir(c.directory);
  if (!c.file.empty()) node.Write(c.file, "not a log");
  const ChildOutcome outcome = RunChild(RunOn(node));
  EXPECT_EQ(outcome.status.Describe(), Ended(0)) << Describe(outcome);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/DBFreq.log")), kRecord);
}

const std::string kLongTail(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Drives, LongDirectoryNameTest,
    ::testing::Values(
        // Cut, the name reads DBRIDGE.LOG* and DBRIDGE.LOG??..., patterns
        // that C:\DBRIDGE.LOG matches.
        LongNameCase{"Star", "DBRIDGE.LOG*" + kLongTail, ""},
        LongNameCase{"QuestionMarks", "DBRIDGE.LOG" + std::string(100, '?'),
                     ""},
        // Cut, the name is that of another file in C:\.
        LongNameCase{"NameOfAFile", "NOTES" + kLongTail,
                     "NOTES" + kLongTail.substr(0, 71)}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace trwk::e2e
