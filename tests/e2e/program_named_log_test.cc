// Which log a run read, and naming it: --log reads the named file without
// walking the drive, and -v says on standard error which log was read,
// which others the walk passed over and which files were written.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// A nightly run in C:\BBS (the stored TRWK.CFG: bulletin BULLETIN.ANS in
// C:\BBS), drive C: the node; `env` added to the environment.
UnattendedResult RunNightly(
    const TempDir& node, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& env = {}) {
  node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
  SessionOptions options = ProgramOnNode(node);
  options.working_dir = node.Path("BBS");
  options.args = {"--keep-config", "--drive=C"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.env.insert(options.env.end(), env.begin(), env.end());
  FixClock(&options, /*fast=*/true);
  return RunUnattended(options, "");
}

// The golden log, with its size and lines as -v counts them; the end-of-file
// mark before its last line ends the scan there, and -v says so next.
constexpr char kLogFacts[] =
    "1428 bytes, 29 lines\n"
    "tarnowick: an end mark (byte 26) at offset 1382 ended the scan: 45 bytes "
    "after it left unread";
// The line of the run's figures that ends -v for the golden log.
constexpr char kFigures[] =
    "tarnowick: 8 connections counted, 5 file requests written to "
    "DBFreq.log\n";

// -v: one line per fact, after the run; without it, nothing. The walk
// meets two logs of the name and reads the last one it meets.
TEST(ProgramNamedLogTest, VerboseSaysWhichLogAndWhichFiles) {
  TempDir node;
  PlantLog(node, "DB/DBRIDGE.LOG");
  PlantLog(node, "OLD/DBRIDGE.LOG");
  const UnattendedResult quiet = RunNightly(node, {"--html"});
  ASSERT_EQ(quiet.status, ExitStatus::Code(0)) << quiet.err;
  EXPECT_EQ(quiet.err, "");

  const UnattendedResult result = RunNightly(node, {"--html", "-v"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_EQ(result.out, "");
  const std::string& n = node.path();
  // Which of the two the host lists last is its own affair: either way,
  // the one passed over and the one read are the two logs.
  const bool db_read = result.err.find("read C:\\DB\\") != std::string::npos;
  const std::string read = db_read ? "DB" : "OLD";
  const std::string passed = db_read ? "OLD" : "DB";
  EXPECT_EQ(result.err,
            "tarnowick: the walk met 2 logs named Dbridge.log\n"
            "tarnowick: passed over C:\\" +
                passed + "\\DBRIDGE.LOG (" + n + "/" + passed +
                "/DBRIDGE.LOG)\n"
                "tarnowick: read C:\\" +
                read + "\\DBRIDGE.LOG (" + n + "/" + read +
                "/DBRIDGE.LOG): " + kLogFacts +
                "\n"
                "tarnowick: wrote C:\\BBS\\DBFreq.log (" +
                n +
                "/BBS/DBFreq.log)\n"
                "tarnowick: wrote C:\\BBS\\BULLETIN.ANS (" +
                n +
                "/BBS/BULLETIN.ANS)\n"
                "tarnowick: wrote C:\\BBS\\BULLETIN.ANS.html (" +
                n + "/BBS/BULLETIN.ANS.html)\n" + kFigures);
}

// -v names directories as the disk has them, and a name may hold what a
// terminal acts on (here one that would retitle the terminal and clear
// it): in every line those bytes are written as \xNN, as in the line of
// a failed run.
TEST(ProgramNamedLogTest, VerboseLinesEscapeControlBytes) {
  const std::string hostile = "\x1b]2;title\x07\x1b[2J";
  const std::string shown = "\\x1B]2;title\\x07\\x1B[2J";
  TempDir node;
  PlantLog(node, hostile + "/DBRIDGE.LOG");
  const UnattendedResult result =
      RunNightly(node, {"--html=../" + hostile + "/page.html", "-v"});
  ASSERT_EQ(result.status, ExitStatus::Code(0)) << Printable(result.err);
  const std::string& n = node.path();
  EXPECT_EQ(result.err,
            "tarnowick: the walk met 1 log named Dbridge.log\n"
            "tarnowick: read C:\\" +
                shown + "\\DBRIDGE.LOG (" + n + "/" + shown +
                "/DBRIDGE.LOG): " + kLogFacts +
                "\n"
                "tarnowick: wrote C:\\BBS\\DBFreq.log (" +
                n +
                "/BBS/DBFreq.log)\n"
                "tarnowick: wrote C:\\BBS\\BULLETIN.ANS (" +
                n +
                "/BBS/BULLETIN.ANS)\n"
                "tarnowick: wrote C:\\" +
                shown + "\\page.html (" + n + "/" + shown + "/page.html)\n" +
                kFigures)
      << Printable(result.err);
}

// --log: the named file is read, whatever its name, and the drive is not
// walked (a log of the configured name on it, without a connect, would end
// the run with exit code 4). The bulletin is that of the named log.
TEST(ProgramNamedLogTest, NamedLogIsReadWithoutAWalk) {
  const struct Case {
    const char* name;
    std::string log;  // "NODE": the node's host path
  } cases[] = {
      {"relative", "../FIDO/May.txt"},
      {"absolute", "NODE/FIDO/May.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir node;
    PlantLog(node, "FIDO/May.txt");
    node.Write("DB/DBRIDGE.LOG", "07/05 23:14:58  Incoming call\r\n");
    std::string log = c.log;
    if (log.starts_with("NODE")) log.replace(0, 4, node.path());
    const UnattendedResult result = RunNightly(node, {"--log=" + log, "-v"});
    ASSERT_EQ(result.status, ExitStatus::Code(0)) << result.err;
    EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
    EXPECT_TRUE(result.err.starts_with(
        "tarnowick: no walk: the log was named with --log\n"
        "tarnowick: read C:\\FIDO\\May.txt (" +
        node.path() + "/FIDO/May.txt): " + kLogFacts + "\n"))
        << result.err;
  }
}

// A named log that cannot be read ends the run as a log that cannot be
// found does (exit code 1), the line on standard error saying why: here
// every letter but C: is set to nothing, so no drive holds the host's root.
TEST(ProgramNamedLogTest, NamedLogThatCannotBeReadIsReported) {
  TempDir node;
  std::vector<std::pair<std::string, std::string>> no_other_drive;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter != 'C') {
      no_other_drive.emplace_back(std::string("TRWK_DRIVE_") + letter, "");
    }
  }
  const struct Case {
    const char* name;
    std::string log;
    std::vector<std::pair<std::string, std::string>> env;
    std::string err;  // "NODE": the node's host path
  } cases[] = {
      {"no such file",
       "../FIDO/NONE.LOG",
       {},
       "tarnowick: can't read C:\\FIDO\\NONE.LOG (NODE/FIDO/NONE.LOG): "
       "path not found\n"},
      {"on no mapped drive", "/etc/passwd", no_other_drive,
       "tarnowick: can't find /etc/passwd: no mapped drive holds it (set "
       "TRWK_DRIVE_<LETTER> to a directory above it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UnattendedResult result = RunNightly(node, {"--log=" + c.log}, c.env);
    EXPECT_EQ(result.status, ExitStatus::Code(1)) << result.err;
    std::string err = c.err;
    if (const std::size_t at = err.find("NODE"); at != std::string::npos) {
      err.replace(at, 4, node.path());
    }
    EXPECT_EQ(result.err, err);
  }
}

}  // namespace
}  // namespace trwk::e2e
