// Whole runs that meet the ways out of a run that leave files behind or
// write where they should not: a file grown to the size limit, a signal
// while a file is being replaced, Ctrl-C while the outputs are made, and
// symbolic links in place of the program's outputs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {
namespace {

// The leftovers of a replacement: hidden files of the program's own.
constexpr std::string_view kTemporaryPrefix = ".trwk-";

std::string SampleLog(int copies) {
  const std::string sample =
      ReadWhole(SourceDir() + "/examples/node/DB/DBRIDGE.LOG");
  std::string log;
  for (int i = 0; i < copies; ++i) log += sample;
  return log;
}

// A node whose settings are stored (the report goes to C:\MAIL\TRWK.ANS),
// with the sample log repeated `copies` times, and a DBFreq.log and a
// TRWK.ANS of an earlier run.
void MakeNode(const TempDir& node, int copies) {
  node.MakeDir("MAIL");
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
  node.Write("DB/DBRIDGE.LOG", SampleLog(copies));
  node.Write("MAIL/DBFreq.log", "old requests\r\n");
  node.Write("MAIL/TRWK.ANS", "old bulletin\r\n");
}

std::vector<std::string> Leftovers(const TempDir& node) {
  std::vector<std::string> names;
  for (const std::string& name : NamesOf(FilesIn(node.Path("MAIL")))) {
    if (name.starts_with(kTemporaryPrefix)) names.push_back(name);
  }
  return names;
}

// ---------------------------------------------------------------------
// A file that reaches the size limit (RLIMIT_FSIZE, as `ulimit -f` sets
// it): the write fails and is reported as the write error it is, where it
// failed; the line on standard error says why. A replaced file keeps its
// old contents.

struct SizeLimitCase {
  const char* name;
  int log_copies;
  long limit;             // bytes
  std::string_view file;  // the file that reaches it
  std::string_view place;
};

class ProgramSizeLimitTest : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(ProgramSizeLimitTest, IsAWriteErrorWhereTheWriteFailed) {
  const SizeLimitCase& c = GetParam();
  TempDir node;
  MakeNode(node, c.log_copies);
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.file_size_limit = c.limit;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status.Describe(), Ended(101)) << Describe(outcome);
  EXPECT_NE(outcome.out.find(RuntimeError(101, c.place)), std::string::npos)
      << Describe(outcome);
  const std::string line =
      "tarnowick: can't write C:\\MAIL\\" + std::string(c.file) + " (" +
      node.Path("MAIL/" + std::string(c.file)) + "): file too large\n";
  EXPECT_EQ(outcome.err, line) << Describe(outcome);
  EXPECT_EQ(node.Read("MAIL/TRWK.ANS"), "old bulletin\r\n");
  EXPECT_TRUE(Leftovers(node).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramSizeLimitTest,
    ::testing::Values(
        // 200 copies give some 300 KB of records, written 64 KB at a time.
        SizeLimitCase{"FreqLogDuringTheScan", 200, 32 * 1024, "DBFreq.log",
                      "0002:0060"},
        // A few records; the report's 25 rows of 80 cells and their
        // colours do not fit.
        SizeLimitCase{"Bulletin", 1, 2200, "TRWK.ANS", "0004:0060"}),
    [](const auto& test) { return test.param.name; });

// In a terminal, the run ends as any run-time error does: the report on
// the screen, the terminal handed back in its own modes.
TEST(ProgramSizeLimitTerminalTest, HandsTheTerminalBack) {
  TempDir node;
  MakeNode(node, 200);
  SessionOptions options = ProgramOnNode(node);
  options.file_size_limit = 32 * 1024;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("(y/N)")) << session.Describe();
  session.Type("n\r");
  ASSERT_TRUE(session.WaitForText("Drive to search")) << session.Describe();
  session.Type("c\r");
  const auto status = session.WaitForExit(std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(101)) << status->Describe();
  EXPECT_TRUE(session.screen().Contains("Runtime error 101 at 0002:0060."))
      << session.Describe();
  EXPECT_NE(session.output().find("DBFreq.log): file too large"),
            std::string::npos);
  EXPECT_TRUE(TerminalLeftClean(session));
}

// ---------------------------------------------------------------------
// A signal that ends the process while a file is being replaced: at each
// step of the replacement of DBFreq.log (its header) and of TRWK.ANS, the
// process goes by that signal, and leaves no temporary file. Before the
// rename the old file stays; after it the new one is in place.

struct ReplacementCase {
  const char* name;
  const char* call;  // of the preloaded fault library
  int signal;
  int skip;               // replacements before the one that meets it
  std::string_view file;  // the file being replaced
  bool replaced;          // the signal came after the rename
};

class ProgramSignalDuringReplacementTest
    : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(ProgramSignalDuringReplacementTest, LeavesNoTemporaryFile) {
  const ReplacementCase& c = GetParam();
  TempDir node;
  MakeNode(node, 1);
  const std::string file = "MAIL/" + std::string(c.file);
  const std::string old = node.Read(file);
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.fault = std::string(c.call) + ":signal" + std::to_string(c.signal) + ":" +
              std::string(kTemporaryPrefix);
  run.fault_skip = c.skip;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status, ExitStatus::KilledBy(c.signal))
      << Describe(outcome);
  EXPECT_EQ(Leftovers(node), std::vector<std::string>{});
  if (c.replaced) {
    EXPECT_NE(node.Read(file), old);
  } else {
    EXPECT_EQ(node.Read(file), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ProgramSignalDuringReplacementTest,
    ::testing::Values(ReplacementCase{"CreatedFreqLog", "open", SIGTERM, 0,
                                      "DBFreq.log", false},
                      ReplacementCase{"WrittenFreqLog", "write", SIGHUP, 0,
                                      "DBFreq.log", false},
                      ReplacementCase{"SyncedFreqLog", "fdatasync", SIGQUIT, 0,
                                      "DBFreq.log", false},
                      ReplacementCase{"RenamedFreqLog", "rename", SIGTERM, 0,
                                      "DBFreq.log", true},
                      // The second replacement of the run is the report's.
                      // DBFreq.log's file is closed only at the end of the
                      // scan, under its own name (its records follow the
                      // header through it): the first temporary file
                      // closed is the report's.
                      ReplacementCase{"CreatedBulletin", "open", SIGHUP, 1,
                                      "TRWK.ANS", false},
                      ReplacementCase{"WrittenBulletin", "write", SIGALRM, 1,
                                      "TRWK.ANS", false},
                      ReplacementCase{"ClosedBulletin", "close", SIGABRT, 0,
                                      "TRWK.ANS", false},
                      ReplacementCase{"RenamedBulletin", "rename", SIGUSR2, 1,
                                      "TRWK.ANS", true}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// Ctrl-C (SIGINT, sent just before a chosen call) while the outputs are
// made after the scan ends the run there, as it does anywhere: "^C" and
// exit code 255, no line on standard error. DBFreq.log, made by the scan,
// is whole; the outputs made before the break are in place; the one being
// made keeps its old contents, as do those after it, and no temporary file
// is left.

struct BreakCase {
  const char* name;
  const char* call;       // of the preloaded fault library
  std::string_view path;  // a piece of the path of the file it acts on
  int skip;               // such calls before the one that meets it
  int replaced;           // outputs in place before it, of kOutputs
};

// How often `part` occurs in `text`.
int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// The outputs, in the order the run makes them.
constexpr std::string_view kOutputs[] = {"TRWK.ANS", "TRWK.ANS.png",
                                         "TRWK.ANS.html", "TRWK.ANS.json"};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class ProgramBreakDuringOutputsTest
    : public ::testing::TestWithParam<BreakCase> {};

TEST_P(ProgramBreakDuringOutputsTest, EndsTheRunAndKeepsTheOldFile) {
  const BreakCase& c = GetParam();
  TempDir node;
  MakeNode(node, 1);
  const auto old = [](std::string_view name) {
    return "old " + std::string(name) + "\r\n";
  };
  for (std::string_view name : kOutputs) {
    node.Write("MAIL/" + std::string(name), old(name));
  }
  ChildRun run = RunOnNode(node, kKeepSettingsKeys);
  run.args = {"--png", "--html", "--json"};
  run.fault = std::string(c.call) + ":signal" + std::to_string(SIGINT) + ":" +
              std::string(c.path);
  run.fault_skip = c.skip;
  const ChildOutcome outcome = RunChild(run);
  EXPECT_EQ(outcome.status, ExitStatus::Code(255)) << Describe(outcome);
  EXPECT_EQ(outcome.out, "^C\r\n") << Describe(outcome);
  EXPECT_EQ(outcome.err, "") << Describe(outcome);
  EXPECT_EQ(Leftovers(node), std::vector<std::string>{});
  // A record for each request of the log: the scan went to its end.
  EXPECT_EQ(CountOf(FreqLogRecords(node.Read("MAIL/DBFreq.log")), "\r\n"),
            CountOf(SampleLog(1), "File(s) requested"));
  for (int i = 0; i < static_cast<int>(std::size(kOutputs)); ++i) {
    const std::string name(kOutputs[i]);
    const bool kept = node.Read("MAIL/" + name) == old(name);
    EXPECT_EQ(kept, i >= c.replaced)
        << name << (kept ? " kept its old contents" : " was replaced");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ProgramBreakDuringOutputsTest,
    ::testing::Values(
        // The log's period and the requests are read back before any
        // output is made: the scan opened the log once before, and
        // DBFreq.log is opened by its name only to be read back.
        BreakCase{"ReadingTheLogsPeriod", "open", "/DB/DBRIDGE.LOG", 1, 0},
        BreakCase{"ReadingTheRequestsBack", "open", "/MAIL/DBFreq.log", 0, 0},
        // The first replacement of the run is DBFreq.log's.
        BreakCase{"CreatingTheBulletin", "open", kTemporaryPrefix, 1, 0},
        BreakCase{"WritingTheBulletin", "write", kTemporaryPrefix, 1, 0},
        BreakCase{"WritingThePicture", "write", kTemporaryPrefix, 2, 1},
        BreakCase{"CreatingThePage", "open", kTemporaryPrefix, 3, 2},
        BreakCase{"WritingTheJsonReport", "write", kTemporaryPrefix, 4, 3}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------
// Symbolic links in place of an output. A link is followed (the file it
// leads to replaced, the link kept) when it belongs to the user running
// the program or to the owner of the directory it stands in; anyone
// else's is refused as access denied, with a line naming it, and what it
// leads to stays as it was.

struct LinkCase {
  const char* name;
  std::string_view file;  // in C:\MAIL, a link to C:\ELSEWHERE\TARGET
  uid_t link_owner;
  uid_t directory_owner;  // of C:\MAIL
  bool followed;
  int exit_code;
  std::string_view report;  // on standard output when refused; "": none
};

class ProgramOutputLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ProgramOutputLinkTest, IsFollowedOnlyWhenItsOwnerMayLeadThere) {
  const LinkCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  TempDir node;
  MakeNode(node, 1);
  const std::string link = node.Path("MAIL/" + std::string(c.file));
  const std::string target = node.Path("ELSEWHERE/TARGET");
  node.Write("ELSEWHERE/TARGET", "kept elsewhere\r\n");
  ASSERT_EQ(unlink(link.c_str()), 0);
  ASSERT_EQ(symlink("../ELSEWHERE/TARGET", link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
  ASSERT_EQ(
      chown(node.Path("MAIL").c_str(), c.directory_owner, c.directory_owner),
      0);

  const ChildOutcome outcome = RunChild(RunOnNode(node, kKeepSettingsKeys));
  EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code)) << Describe(outcome);
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
  if (c.followed) {
    EXPECT_NE(ReadWhole(target), "kept elsewhere\r\n");
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_EQ(ReadWhole(target), "kept elsewhere\r\n");
    if (!c.report.empty()) {
      EXPECT_NE(outcome.out.find(c.report), std::string::npos)
          << Describe(outcome);
    }
    EXPECT_NE(outcome.err.find("access denied: the symbolic link " + link +
                               " belongs to neither this user nor its "
                               "directory's owner\n"),
              std::string::npos)
        << Describe(outcome);
  }
  EXPECT_TRUE(Leftovers(node).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ProgramOutputLinkTest,
    ::testing::Values(
        LinkCase{"OwnLinkToTheBulletin", "TRWK.ANS", 0, 0, true, 0, ""},
        LinkCase{"DirectoryOwnersLinkToTheBulletin", "TRWK.ANS", kNobody,
                 kNobody, true, 0, ""},
        LinkCase{"StrangersLinkToTheBulletin", "TRWK.ANS", kNobody, 0, false, 5,
                 "Runtime error 005 at 0004:0010."},
        LinkCase{"OwnLinkToTheRequests", "DBFreq.log", 0, 0, true, 0, ""},
        // DBFreq.log that cannot be made ends the run as it always has:
        // "Can't find log!" in the abort box.
        LinkCase{"StrangersLinkToTheRequests", "DBFreq.log", kNobody, 0, false,
                 1, ""}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace trwk::e2e
