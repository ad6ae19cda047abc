// Which log a run read, and naming it: --log reads the named file without
// walking the drive, and -v says on standard error which log was read,
// which others the walk passed over and which files were written.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"
#include "e2e/vt_screen.h"

namespace trwk::e2e {
namespace {

// A nightly run in C:\BBS (the stored TRWK.CFG: bulletin BULLETIN.ANS in
// C:\BBS), drive C: the node, with nothing on standard input; `env` added
// to the environment; with `drive`, --drive=C.
UnattendedResult RunNightly(
    const TempDir& node, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& env = {},
    bool drive = true) {
  node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
  SessionOptions options = ProgramOnNode(node);
  options.working_dir = node.Path("BBS");
  options.args = {"--keep-config"};
  if (drive) options.args.push_back("--drive=C");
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

// Whether `row` of a terminal fed `output` ever held `text`, at any moment
// between two of its control sequences: a question's field is redrawn
// once answered, so the answer stands there only for a moment.
bool EverShownOnRow(const std::string& output, int row, std::string_view text) {
  VtScreen screen(25, 80);
  for (std::size_t from = 0; from < output.size();) {
    const std::size_t next = output.find('\x1b', from + 1);
    const std::size_t end = next == std::string::npos ? output.size() : next;
    screen.Feed(std::string_view(output).substr(from, end - from));
    if (screen.RowText(row).find(text) != std::string::npos) return true;
    from = end;
  }
  return false;
}

// --log without --drive: the drive prompt is answered with the letter of
// the drive that holds the log, so a run needs no key for it; --drive
// still answers it when given. Either way the answer is shown in the
// prompt, and the log is read.
TEST(ProgramNamedLogTest, DrivePromptTakesTheNamedLogsDrive) {
  const struct Case {
    std::string_view what;
    std::vector<std::string> args;
    std::string_view shown;  // in the drive prompt's field
  } cases[] = {
      {"the log's drive", {"--log=../FIDO/May.txt"}, "==> D"},
      {"--drive wins", {"--drive=C", "--log=../FIDO/May.txt"}, "==> C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantLog(node, "FIDO/May.txt");
    node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    SessionOptions options = ProgramOnNode(node);
    options.working_dir = node.Path("BBS");
    options.env.emplace_back("TRWK_DRIVE_D", node.Path("FIDO"));
    options.args = {"--keep-config"};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    FixClock(&options, /*fast=*/true);
    PtySession session(options);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Describe();
    EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
    EXPECT_TRUE(EverShownOnRow(session.output(), 4, c.shown));
    EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  }

  // Unattended, with nothing on standard input: the run goes through.
  TempDir node;
  PlantLog(node, "FIDO/May.txt");
  const UnattendedResult result =
      RunNightly(node, {"--log=../FIDO/May.txt", "-v"}, {}, /*drive=*/false);
  ASSERT_EQ(result.status, ExitStatus::Code(0))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_TRUE(result.err.starts_with(
      "tarnowick: no walk: the log was named with --log\n"
      "tarnowick: read C:\\FIDO\\May.txt (" +
      node.path() + "/FIDO/May.txt): " + kLogFacts + "\n"))
      << result.err;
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
