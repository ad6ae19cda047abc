// Where files land and how names read, on real trees: a start directory
// longer than the record's path, a working directory removed before the
// run, names outside ASCII typed at the terminal or read from standard
// input, and host names that code page 437 cannot show.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace
}  // namespace trwk::e2e
