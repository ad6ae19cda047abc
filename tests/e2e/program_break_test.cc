// Ctrl-C ends a run at once, on a real terminal and in an unattended run:
// "^C" below the screen, exit code 255, the terminal as it was.

#include <gtest/gtest.h>

#include <string>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {
namespace {

constexpr std::string_view kChangeQuestion =
    "Would you like to change your configuration? (y/N): ";

// Presses Ctrl-C where the program waits and checks the end: "^C" at the
// start of the blank row 25, in the terminal's own colours, then a line end
// that scrolls the 25-row terminal up one row, the screen whole above it.
void BreakAndExpectCleanEnd(PtySession& session) {
  const int row = session.screen().cursor_row();
  const std::string row_text = session.screen().RowText(row);
  ASSERT_EQ(session.screen().RowText(25), std::string(80, ' '));
  session.Press(Key::kCtrlC);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(255)) << status->Describe();
  EXPECT_EQ(session.screen().RowText(24), "^C" + std::string(78, ' '))
      << session.Describe();
  EXPECT_EQ(session.screen().At(1, 24).DosAttr(), 0x07);
  EXPECT_EQ(session.screen().RowText(row - 1), row_text);
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_TRUE(TerminalLeftClean(session));
}

TEST(ProgramBreakTest, CtrlCAtTheChangeQuestion) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
  PtySession session(options);
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
      << session.Describe();
  EXPECT_EQ(session.screen().cursor_column(),
            1 + static_cast<int>(kChangeQuestion.size()));
  EXPECT_EQ(session.screen().cursor_row(), 5);
  BreakAndExpectCleanEnd(session);
  EXPECT_TRUE(session.screen().Contains(kChangeQuestion));  // left in view
}

TEST(ProgramBreakTest, CtrlCInTheFirstQuestionOfTheFirstRun) {
  TempDir node;
  PtySession session(ProgramOnNode(node));
  ASSERT_TRUE(session.WaitForText("What is your name for the D'Bridge log"))
      << session.Describe();
  // The cursor waits in the eight-cell field at the end of the prompt.
  EXPECT_EQ(session.screen().cursor_column(), 69);
  EXPECT_EQ(session.screen().cursor_row(), 5);
  BreakAndExpectCleanEnd(session);
  EXPECT_FALSE(node.Exists("MAIL/TRWK.CFG"));
}

// Unattended, the input running out is the break: the pauses take no
// time, and the pipe gets nothing but the trailer; standard error names the
// question that was waiting.
TEST(ProgramBreakTest, UnattendedRunWhoseInputEnds) {
  TempDir node;
  const UnattendedResult result = RunUnattended(ProgramOnNode(node), "");
  EXPECT_EQ(result.status, ExitStatus::Code(255)) << result.status.Describe();
  EXPECT_EQ(result.out, "^C\r\n");
  EXPECT_EQ(result.err,
            "tarnowick: standard input ended at the question \"What is your "
            "name for the D'Bridge log (Default is Dbridge)\" (--keep-config "
            "answers it)\n");
}

}  // namespace
}  // namespace trwk::e2e
