// Where files land and how names read, on real trees: a start directory
// longer than the record's path, a working directory removed before the
// run, names outside ASCII typed at the terminal or read from standard
// input, and host names that code page 437 cannot show.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// A first run that takes every default, then searches drive C:.
constexpr std::string_view kDefaultsThenDriveC = "\r\r\r\ry\rc\r";

constexpr std::string_view kEmoji = "\xF0\x9F\x98\x80";  // 😀, not in CP 437
constexpr std::string_view kPlaceholder = "\u25A0";      // ■, CP 437 254

// A node whose log is in C:\DB, the program started in `working_dir`.
SessionOptions NodeStartedIn(const TempDir& node, std::string_view log,
                             std::string_view working_dir) {
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  PlantLog(node, log);
  node.MakeDir(working_dir);
  options.working_dir = node.Path(working_dir);
  return options;
}

// C:\srv\bbs\bulletins\nightly is 28 characters; its first 20 name the
// parent directory, which exists.
TEST(ProgramPlacesTest, LongStartDirectoryIsNeverStoredCut) {
  TempDir node;
  const SessionOptions options =
      NodeStartedIn(node, "DB/DBRIDGE.LOG", "srv/bbs/bulletins/nightly");
  const UnattendedResult result = RunUnattended(options, kDefaultsThenDriveC);
  EXPECT_EQ(result.status, ExitStatus::Code(0))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_TRUE(node.Exists("srv/bbs/bulletins/nightly/TRWK.ANS"));
  EXPECT_FALSE(node.Exists("srv/bbs/bulletins/TRWK.ANS"));
  EXPECT_EQ(node.Read("srv/bbs/bulletins/nightly/TRWK.CFG"),
            ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
}

// The working directory is removed by the shell that starts the program:
// nothing may land at the drive's root, nor at the host's.
TEST(ProgramPlacesTest, RemovedWorkingDirectoryEndsBeforeAnythingIsWritten) {
  TempDir node;
  SessionOptions options = NodeStartedIn(node, "DB/DBRIDGE.LOG", "MAIL/gone");
  options.fake_time.clear();  // the run ends long before any date matters
  options.args = {"-c", "rmdir \"$PWD\" && exec \"$0\"", options.program};
  options.program = "/bin/sh";
  const char* const kFiles[] = {"TRWK.CFG", "DBFreq.log", "TRWK.ANS"};
  bool at_host_root[3];
  for (int i = 0; i < 3; ++i) {
    at_host_root[i] = std::filesystem::exists(std::string("/") + kFiles[i]);
  }

  const UnattendedResult result = RunUnattended(options, kDefaultsThenDriveC);
  // The record cannot be saved: the path of the current directory is gone.
  EXPECT_EQ(result.status, ExitStatus::Code(3))
      << result.status.Describe() << "\n"
      << result.err;
  EXPECT_NE(result.out.find("Runtime error 003 at "), std::string::npos)
      << Printable(result.out);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kFiles[i]);
    EXPECT_FALSE(node.Exists(kFiles[i]));
    EXPECT_FALSE(node.Exists(std::string("MAIL/") + kFiles[i]));
    EXPECT_EQ(std::filesystem::exists(std::string("/") + kFiles[i]),
              at_host_root[i]);
  }
}

// é.log is found by the log name é, typed at the terminal or read from
// standard input; the record holds it as code page 437's 130.
TEST(ProgramPlacesTest, AccentedLogNameFindsTheSameFileEitherWay) {
  const std::string expected_record =
      ConfigRecordBytes("\x82", 178, "TRWK.ANS", "C:\\MAIL");
  {
    SCOPED_TRACE("standard input");
    TempDir node;
    const SessionOptions options =
        NodeStartedIn(node, "DB/\xC3\xA9.log", "MAIL");
    const UnattendedResult result =
        RunUnattended(options, "\xC3\xA9\r\r\r\ry\rc\r");
    EXPECT_EQ(result.status, ExitStatus::Code(0))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), expected_record);
    EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
  }
  {
    SCOPED_TRACE("terminal");
    TempDir node;
    PtySession session(NodeStartedIn(node, "DB/\xC3\xA9.log", "MAIL"));
    ASSERT_NO_FATAL_FAILURE(AnswerSetup(session, {"\xC3\xA9", "", "", ""}));
    session.Type("y\r");
    Answer(session, "Drive to search in for Dbridge log", "c");
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Describe();
    EXPECT_EQ(*status, ExitStatus::Code(0)) << session.Describe();
    EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), expected_record);
    EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
  }
}

// Started in C:\w😀, whose name code page 437 cannot show: its DOS form
// (with the placeholder) may stand for more than one directory, so it is
// no default for the stored path; the walk goes into it for the log, and
// the bulletin lands in it.
TEST(ProgramPlacesTest, NameWithoutDosFormIsShownAndWalkedInto) {
  TempDir node;
  const std::string dir = "w" + std::string(kEmoji);
  PtySession session(NodeStartedIn(node, dir + "/DB/DBRIDGE.LOG", dir));
  ASSERT_NO_FATAL_FAILURE(AnswerSetup(session, {"", "", "", ""}));
  session.Type("n\r");
  Answer(session, "What is your name for the D'Bridge log", "");
  Answer(session, "What graphic character would you like", "");
  // The second round shows the first round's path, the default: none.
  ASSERT_TRUE(session.WaitForText("Path for .ANS output file"))
      << session.Describe();
  session.Type("\r");
  Answer(session, "Filename and .EXT for output file", "");
  ASSERT_TRUE(
      session.WaitForTextAt(22, 24, "Are all entries correct? (Y/N)?: "))
      << session.Describe();
  session.Type("y\r");
  Answer(session, "Drive to search in for Dbridge log", "c");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(0)) << session.Describe();
  EXPECT_EQ(node.Read(dir + "/TRWK.CFG"),
            ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
  EXPECT_TRUE(node.Exists(dir + "/TRWK.ANS"));
  EXPECT_TRUE(node.Exists(dir + "/DBFreq.log"));
}

// A drive that is not there: the line on standard error starts as it
// always has and then says which drive, and how to set it. The report on
// standard output and the exit code are those of any such failure.
TEST(ProgramPlacesTest, DrivesThatAreNotThereAreNamed) {
  const struct Case {
    std::string_view what;
    std::string_view drive_c;  // below the node; "" for the node itself
    std::string_view drive_d;  // below the node; "-" for not set
    std::string_view ansi_path;
    std::string_view drive;  // the answer to the drive prompt
    int exit_code;
    std::string_view out;
    std::string line;  // NODE: the node's host directory
  } cases[] = {
      {"a drive the prompt is answered with", "", "-", "C:\\MAIL", "Q", 1, "",
       "tarnowick: can't find Dbridge.log on drive Q:\\: drive Q: is not "
       "mapped (set TRWK_DRIVE_Q=DIR)\n"},
      {"a drive whose directory is gone", "gone", "", "D:\\MAIL", "C", 1, "",
       "tarnowick: can't find Dbridge.log on drive C:\\ (NODE/gone): "
       "TRWK_DRIVE_C=NODE/gone: no such directory\n"},
      {"a drive mapped to a file", "DB/DBRIDGE.LOG", "", "D:\\MAIL", "C", 1, "",
       "tarnowick: can't find Dbridge.log on drive C:\\ "
       "(NODE/DB/DBRIDGE.LOG): TRWK_DRIVE_C=NODE/DB/DBRIDGE.LOG: not a "
       "directory\n"},
      {"a bulletin's drive this run has not mapped", "", "-", "D:", "C", 3,
       "Runtime error 003 at 0004:0010.\r\n",
       "tarnowick: can't write D:\\TRWK.ANS: path not found: drive D: is not "
       "mapped (set TRWK_DRIVE_D=DIR)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    SessionOptions options = NodeStartedIn(node, "DB/DBRIDGE.LOG", "MAIL");
    node.Write("MAIL/TRWK.CFG",
               ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", c.ansi_path));
    const std::string drive_c =
        c.drive_c.empty() ? node.path() : node.Path(c.drive_c);
    for (auto& [name, value] : options.env) {
      if (name == "TRWK_DRIVE_C") value = drive_c;
    }
    if (c.drive_d != "-") options.env.emplace_back("TRWK_DRIVE_D", node.path());
    options.args = {"--keep-config", "--drive=" + std::string(c.drive)};
    const UnattendedResult result = RunUnattended(options, "");
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(result.out, c.out) << Printable(result.out);
    std::string line = c.line;
    for (std::size_t at; (at = line.find("NODE")) != std::string::npos;) {
      line.replace(at, 4, node.path());
    }
    EXPECT_EQ(result.err, line);
    EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS"));
  }
}

// An answer typed at the drive prompt that is no letter names no drive:
// the run ends as a walk that finds nothing does, and the line says why,
// in the words --drive refuses the same answer with.
TEST(ProgramPlacesTest, TypedDriveThatIsNoLetterSaysWhy) {
  for (const std::string typed : {"1", ":"}) {
    SCOPED_TRACE(typed);
    const std::string why = "'" + typed + "' is not a drive letter";
    TempDir node;
    SessionOptions options = NodeStartedIn(node, "DB/DBRIDGE.LOG", "MAIL");
    const UnattendedResult typed_run =
        RunUnattended(options, "\r\r\r\ry\r" + typed + "\r");
    EXPECT_EQ(typed_run.status, ExitStatus::Code(1))
        << typed_run.status.Describe() << "\n"
        << typed_run.err;
    EXPECT_EQ(typed_run.err, "tarnowick: can't find Dbridge.log on drive " +
                                 typed + ":\\: " + why + "\n");

    options.args = {"--drive=" + typed};
    const UnattendedResult option_run = RunUnattended(options, "");
    EXPECT_EQ(option_run.status, ExitStatus::Code(64));
    EXPECT_NE(option_run.err.find(why), std::string::npos) << option_run.err;
  }
}

// The walk meets a directory's entries in the byte-wise order of their
// host names, whatever order the file system keeps them in, and the last
// log it meets is the one read: here the one with connects, as the other
// has none (exit code 4 had the walk read that one).
TEST(ProgramPlacesTest, TheLastLogInByteOrderIsRead) {
  const std::string no_connects =
      "07/05 01:10:00  Incoming call, ring detected\r\n"
      "07/05 01:10:00  Modem reports: NO CARRIER\r\n";
  const struct Case {
    std::string_view what;
    std::vector<std::string_view> without;  // directories holding no connects
    std::string_view with;                  // the directory met last
  } cases[] = {
      {"letters", {"AA", "MM"}, "ZZ"},
      {"small letters after capitals", {"ZZ", "Y"}, "aa"},
      {"a longer name after its start", {"MAIL", "LOG"}, "MAIL2"},
      {"UTF-8 after ASCII", {"zz", "~"}, "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The one with connects made first, then last: a host that lists the
    // entries in the order they were made (or its reverse) reads the wrong
    // one in one of the rounds, unless the walk sorts them.
    for (int round = 0; round < 2; ++round) {
      TempDir node;
      SessionOptions options = ProgramOnNode(node);
      FixClock(&options, /*fast=*/true);
      node.Write("MAIL/TRWK.CFG",
                 ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
      if (round != 1) PlantLog(node, std::string(c.with) + "/DBRIDGE.LOG");
      for (const std::string_view dir : c.without) {
        node.Write(std::string(dir) + "/DBRIDGE.LOG", no_connects);
      }
      if (round == 1) PlantLog(node, std::string(c.with) + "/DBRIDGE.LOG");
      options.args = {"--keep-config", "--drive=C"};
      const UnattendedResult result = RunUnattended(options, "");
      EXPECT_EQ(result.status, ExitStatus::Code(0))
          << result.status.Describe() << "\n"
          << result.err;
      EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
    }
  }
}

}  // namespace
}  // namespace trwk::e2e
