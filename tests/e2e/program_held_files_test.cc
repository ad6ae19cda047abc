// Each file of a run is resolved once and held: an output never replaces
// another file of the run, whatever a name leads to (a link to a file not
// made yet, a namesake, a link on the way, a name swapped while the log is
// scanned), and a path given on the command line is the host's own path.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// A node whose log is the sample week's, in C:\DB; TRWK.CFG in C:\MAIL,
// where the program runs, keeps the bulletin TRWK.ANS beside it.
void MakeNode(const TempDir& node, std::string_view ansi_path = "") {
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ansi_path));
}

SessionOptions Unattended(const TempDir& node,
                          const std::vector<std::string>& args) {
  SessionOptions options = ProgramOnNode(node);
  options.args = {"--keep-config", "--drive=C"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  FixClock(&options, /*fast=*/true);
  return options;
}

void Link(const TempDir& node, const std::string& target,
          std::string_view link) {
  ASSERT_EQ(symlink(target.c_str(), node.Path(link).c_str()), 0) << link;
}

// ---------------------------------------------------------------------
// Names that lead to another file of the run: a link to a file the run
// makes later, two links to one new file, names that DOS takes for one.
// Each is refused before anything is written.

struct RefusedCase {
  std::string_view name;
  std::function<void(const TempDir&)> arrange;
  std::vector<std::string> args;
  int exit_code;
  std::string_view err;  // standard error holds this
};

class RefusedNameTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedNameTest, NothingIsWritten) {
  const RefusedCase& c = GetParam();
  TempDir node;
  MakeNode(node);
  c.arrange(node);
  const std::string log = node.Read("DB/DBRIDGE.LOG");
  const std::string config = node.Read("MAIL/TRWK.CFG");
  const UnattendedResult result = RunUnattended(Unattended(node, c.args), "");
  EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  EXPECT_EQ(node.Read("DB/DBRIDGE.LOG"), log);
  EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), config);
  EXPECT_FALSE(node.Exists("MAIL/DBFreq.log"));
  EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS"));
  EXPECT_FALSE(node.Exists("MAIL/new.out"));
}

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(
        RefusedCase{"BulletinLinkedToTheRequestsToBe",
                    [](const TempDir& node) {
                      Link(node, "DBFreq.log", "MAIL/TRWK.ANS");
                    },
                    {},
                    5,
                    "access denied: it is also DBFreq.log\n"},
        RefusedCase{
            "PictureLinkedToTheRequestsToBe",
            [](const TempDir& node) { Link(node, "DBFreq.log", "MAIL/d.lnk"); },
            {"--png=d.lnk"},
            64,
            "tarnowick: --png=d.lnk names the same file as "
            "DBFreq.log;"},
        RefusedCase{
            "JsonLinkedToTheBulletinToBe",
            [](const TempDir& node) { Link(node, "TRWK.ANS", "MAIL/t.lnk"); },
            {"--json=t.lnk"},
            5,
            "access denied: it is also the bulletin\n"},
        RefusedCase{"TwoLinksToOneNewFile",
                    [](const TempDir& node) {
                      Link(node, "new.out", "MAIL/a.lnk");
                      Link(node, "new.out", "MAIL/b.lnk");
                    },
                    {"--png=a.lnk", "--html=b.lnk"},
                    64,
                    "tarnowick: --html=b.lnk names the same file as "
                    "--png=a.lnk;"},
        // é and É are one letter in two cases to DOS, as e and E are.
        RefusedCase{"AccentedNamesakesOfCase",
                    [](const TempDir&) {},
                    {"--png=\xC3\xA9.out", "--html=\xC3\x89.out"},
                    64,
                    "tarnowick: --html=\xC3\x89.out names the same file as "
                    "--png=\xC3\xA9.out;"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------
// A path on the command line is taken by the host's rules: a backslash is
// part of a name on Linux, and a name that code page 437 cannot show stays
// the host's own.

TEST(ProgramHostPathTest, BackslashesArePartOfTheName) {
  TempDir node;
  MakeNode(node);
  node.Write("a\\b.log", ReadGolden("DBRIDGE.LOG"));
  const UnattendedResult result =
      RunUnattended(Unattended(node, {"-v", "--log=../a\\b.log",
                                      "--json=a\\b.json", "--html=..\\x.html"}),
                    "");
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_NE(result.err.find("(" + node.path() + "/a\\b.log)"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(node.Exists("MAIL/a\\b.json"));
  EXPECT_TRUE(node.Exists("MAIL/..\\x.html"));
  EXPECT_FALSE(node.Exists("MAIL/a"));
  EXPECT_FALSE(node.Exists("x.html"));
}

// бибс beside a directory whose name is ■■■■ itself: both are ■■■■ to DOS.
const std::string kCyrillic = "\xD0\xB1\xD0\xB8\xD0\xB1\xD1\x81";  // бибс
const std::string kSquares = "\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0";

// A log of one call at 2400 baud, unlike the sample week.
const std::string kOtherLog =
    "07/05 02:20:00  Incoming call, ring detected\r\n"
    "07/05 02:20:00  Modem reports: CONNECT 2400\r\n";

TEST(ProgramHostPathTest, NamesOutsideTheCodePageStayTheHosts) {
  TempDir node;
  MakeNode(node);
  node.Write(kCyrillic + "/MY.LOG", ReadGolden("DBRIDGE.LOG"));
  node.Write(kSquares + "/MY.LOG", kOtherLog);
  const UnattendedResult result =
      RunUnattended(Unattended(node, {"-v", "--log=../" + kCyrillic + "/MY.LOG",
                                      "--json=../" + kCyrillic + "/x.json"}),
                    "");
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_TRUE(node.Exists(kCyrillic + "/x.json"));
  EXPECT_FALSE(node.Exists(kSquares + "/x.json"));
  const std::string json = node.Read(kCyrillic + "/x.json");
  EXPECT_NE(json.find("\"" + node.path() + "/" + kCyrillic + "/MY.LOG\""),
            std::string::npos)
      << json;
  // -v names the files by бибс on the host; to DOS бибс is ■■■■, written
  // as the JSON report writes it.
  EXPECT_EQ(result.err.find(node.path() + "/" + kSquares), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("read C:\\" + kSquares + "\\MY.LOG (" +
                            node.path() + "/" + kCyrillic + "/MY.LOG)"),
            std::string::npos)
      << result.err;
}

TEST(ProgramHostPathTest, TheWalkMeetsEachNamesakesLog) {
  TempDir node;
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
  node.Write(kCyrillic + "/DBRIDGE.LOG", ReadGolden("DBRIDGE.LOG"));
  node.Write(kSquares + "/DBRIDGE.LOG", kOtherLog);
  const UnattendedResult result =
      RunUnattended(Unattended(node, {"-v", "--json"}), "");
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_NE(result.err.find("the walk met 2 logs"), std::string::npos)
      << result.err;
  EXPECT_NE(
      result.err.find("(" + node.path() + "/" + kCyrillic + "/DBRIDGE.LOG)\n"),
      std::string::npos)
      << result.err;
  // The last one met is read: the one in ■■■■, with its single call.
  const std::string json = node.Read("MAIL/TRWK.ANS.json");
  EXPECT_NE(json.find("\"" + node.path() + "/" + kSquares + "/DBRIDGE.LOG\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"total\": 1"), std::string::npos) << json;
}

// ---------------------------------------------------------------------
// A symbolic link on the way to an output, not only the last name, is
// followed only when it belongs to the user or to the owner of the
// directory that holds it: here another user's link, in a directory
// anyone may write in, to a directory of root's.

struct WayCase {
  std::string_view name;
  uid_t link_owner;
  std::vector<std::string> args;
  std::string_view ansi_path;  // the stored bulletin's directory
  int exit_code;
  std::string_view report;  // on standard output; "" for none
};

class WayLinkTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(WayLinkTest, IsFollowedOnlyWhenItsOwnerMayLeadThere) {
  const WayCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  TempDir node;
  MakeNode(node, c.ansi_path);
  node.Write("ROOTS/x.json", "root's own\n");
  node.MakeDir("SHARED");
  ASSERT_EQ(chmod(node.Path("SHARED").c_str(), 0777), 0);
  Link(node, "../ROOTS", "SHARED/www");
  ASSERT_EQ(lchown(node.Path("SHARED/www").c_str(), c.link_owner, c.link_owner),
            0);
  const UnattendedResult result = RunUnattended(Unattended(node, c.args), "");
  EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
      << result.status.Describe() << "\n"
      << result.err;
  if (c.exit_code == 0) {
    EXPECT_EQ(result.err, "");
    return;
  }
  EXPECT_NE(result.out.find(c.report), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("access denied: the symbolic link " + node.path() +
                            "/SHARED/www" +
                            " belongs to neither this user nor its "
                            "directory's owner"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(node.Read("ROOTS/x.json"), "root's own\n");
  EXPECT_FALSE(node.Exists("ROOTS/TRWK.ANS"));
}

void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Owners, WayLinkTest,
    ::testing::Values(
        WayCase{
            "OwnLinkOnTheWay", 0, {"--json=../SHARED/www/x.json"}, "", 0, ""},
        WayCase{"StrangersLinkOnTheWayOfTheJson",
                kNobody,
                {"--json=../SHARED/www/x.json"},
                "",
                5,
                "Runtime error 005 at 0007:0010."},
        WayCase{"StrangersLinkOnTheWayOfTheStoredBulletin",
                kNobody,
                {},
                "C:\\SHARED\\www",
                5,
                "Runtime error 005 at 0004:0010."}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------
// Names that change while the log is scanned (the run held there by the
// fault library): an output is checked against the files of the run when
// it is made, and DBFreq.log's records go to the file their header began.

ChildRun NightlyRun(const TempDir& node, std::vector<std::string> extra) {
  ChildRun run = RunOnNode(node, "");
  run.args = {"--keep-config", "--drive=C"};
  run.args.insert(run.args.end(), extra.begin(), extra.end());
  return run;
}

TEST(ProgramSwapTest, AnOutputSwappedForALinkToTheLogIsRefused) {
  TempDir node;
  const TempDir markers;
  MakeNode(node);
  const std::string log = node.Read("DB/DBRIDGE.LOG");
  ChildRun run = NightlyRun(node, {"--json=x.json"});
  PauseAt(&run, "read", "/DB/DBRIDGE.LOG", markers.path());
  std::future<ChildOutcome> done = RunChildInBackground(run);
  ASSERT_TRUE(WaitUntilPaused(run));
  Link(node, "../DB/DBRIDGE.LOG", "MAIL/x.json");
  Resume(run);
  const ChildOutcome outcome = done.get();
  EXPECT_EQ(outcome.status.Describe(), Ended(5)) << Describe(outcome);
  EXPECT_EQ(outcome.out, RuntimeError(5, "0007:0010"));
  EXPECT_NE(outcome.err.find("access denied: it is also C:\\DB\\DBRIDGE.LOG"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(node.Read("DB/DBRIDGE.LOG"), log);
  struct stat st {};
  ASSERT_EQ(lstat(node.Path("MAIL/x.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ProgramSwapTest, RecordsFollowTheHeaderWhateverTheNameLeadsTo) {
  TempDir node;
  const TempDir markers;
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
  // More than one read of the log before its first request.
  std::string log;
  while (log.size() < 100 * 1024) {
    log += "07/05 00:00:00  D'Bridge 1.58 started, task 1, 14400 baud COM2\r\n";
  }
  log += ReadGolden("DBRIDGE.LOG");
  node.Write("DB/DBRIDGE.LOG", log);
  ChildRun run = NightlyRun(node, {});
  PauseAt(&run, "read", "/DB/DBRIDGE.LOG", markers.path(), /*skip=*/1);
  std::future<ChildOutcome> done = RunChildInBackground(run);
  ASSERT_TRUE(WaitUntilPaused(run));
  // The header's file has taken DBFreq.log's name (beside the scan); it
  // is moved away, and the name made a hard link to the log.
  const std::string freq_log = node.Path("MAIL/DBFreq.log");
  for (int i = 0; i < 2000 && !node.Exists("MAIL/DBFreq.log"); ++i) {
    usleep(5000);
  }
  ASSERT_EQ(rename(freq_log.c_str(), node.Path("MAIL/begun.log").c_str()), 0);
  ASSERT_EQ(link(node.Path("DB/DBRIDGE.LOG").c_str(), freq_log.c_str()), 0);
  Resume(run);
  const ChildOutcome outcome = done.get();
  EXPECT_EQ(outcome.status.Describe(), Ended(0)) << Describe(outcome);
  EXPECT_EQ(node.Read("DB/DBRIDGE.LOG"), log);
  EXPECT_EQ(FreqLogRecords(node.Read("MAIL/begun.log")),
            FreqLogRecords(ReadGolden("DBFreq.log")));
}

}  // namespace
}  // namespace trwk::e2e
