// The program on today's terminals: the last screen stays whole after every
// end, a terminal of 80x24 shows every question when it is asked, Ctrl-Z
// suspends, the mouse is reported only while a key is waited for, a
// terminal that cannot show the screen is refused before anything is
// touched, and a terminal that does not take UTF-8 gets none.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

constexpr std::string_view kChangeQuestion =
    "Would you like to change your configuration? (y/N): ";
constexpr std::string_view kDrivePrompt = "Drive to search in for Dbridge log";

// The sample week's log in C:\DB, the bulletin directory C:\BBS and a
// configuration that names them; the program runs in C:\MAIL.
SessionOptions ConfiguredNode(const TempDir& node, std::string_view ansi_path,
                              bool with_log = true) {
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  if (with_log) PlantLog(node, "DB/DBRIDGE.LOG");
  node.MakeDir("BBS");
  node.Write("MAIL/TRWK.CFG",
             ConfigRecordBytes("Dbridge", 219, "BULLETIN.ANS", ansi_path));
  return options;
}

// The cells of the terminal, row by row.
std::vector<VtCell> Cells(const VtScreen& screen) {
  std::vector<VtCell> cells;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      cells.push_back(screen.At(column, row));
    }
  }
  return cells;
}

// Whether every cell of `before` that holds a character stands unchanged
// in `after`, `shift` rows higher (what scrolled off the top aside).
::testing::AssertionResult KeptWhole(const std::vector<VtCell>& before,
                                     const VtScreen& after, int shift) {
  const int columns = after.columns();
  int changed = 0;
  std::string report;
  for (int row = 1 + shift; row <= after.rows(); ++row) {
    for (int column = 1; column <= columns; ++column) {
      const VtCell& was =
          before[static_cast<std::size_t>((row - 1) * columns + column - 1)];
      if (was.ch == ' ') continue;
      const VtCell now = after.At(column, row - shift);
      if (now.ch != was.ch || now.DosAttr() != was.DosAttr()) {
        if (++changed <= 3) {
          report += "(" + std::to_string(column) + "," + std::to_string(row) +
                    ") changed; ";
        }
      }
    }
  }
  if (changed == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << changed << " cells changed: " << report << "\n"
         << after.Dump();
}

enum class End { kNormal, kAbort, kRuntimeError };

struct ExitRuleCase {
  End end;
  int rows;
  int exit_code;
};

// "NormalAt25Rows": the case's name in test names and messages.
std::string ExitRuleText(const ExitRuleCase& c) {
  static const char* const kEnds[] = {"Normal", "Abort", "RuntimeError"};
  return std::string(kEnds[static_cast<int>(c.end)]) + "At" +
         std::to_string(c.rows) + "Rows";
}

void PrintTo(const ExitRuleCase& c, std::ostream* out) {
  *out << ExitRuleText(c);
}

class ProgramExitRuleTest : public ::testing::TestWithParam<ExitRuleCase> {};

// The shell's next lines (a script's message, then the prompt) cover no
// character of the last screen: they start at the end place, the blank row
// 25, and a terminal of 25 rows scrolls to make room rather than writing
// over the screen. A taller one does not scroll at all.
TEST_P(ProgramExitRuleTest, ShellWritesNothingOverTheLastScreen) {
  const ExitRuleCase& c = GetParam();
  TempDir node;
  SessionOptions options = ConfiguredNode(
      node, c.end == End::kRuntimeError ? "C:\\NOWHERE" : "C:\\BBS",
      /*with_log=*/c.end != End::kAbort);
  options.rows = c.rows;
  PtySession session(options);
  Answer(session, kChangeQuestion, "n");
  Answer(session, kDrivePrompt, "c");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(c.exit_code)) << status->Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
  // Below the trailer's line and the plain line on standard error, if
  // there are any; a terminal of 25 rows scrolls to make room for them.
  const VtScreen& screen = session.screen();
  EXPECT_EQ(screen.cursor_column(), 1);
  const int trailer_lines = c.end == End::kRuntimeError ? 1 : 0;
  int error_rows = 0;
  if (c.end != End::kNormal) {
    int error_row = 0;
    for (int row = 1; row <= screen.rows(); ++row) {
      if (screen.RowText(row).rfind("tarnowick: ", 0) == 0) error_row = row;
    }
    ASSERT_NE(error_row, 0) << session.Describe();
    error_rows = screen.cursor_row() - error_row;
    EXPECT_GE(error_rows, 1) << session.Describe();
  }
  EXPECT_EQ(screen.cursor_row(),
            std::min(25 + trailer_lines + error_rows, c.rows));
  switch (c.end) {
    case End::kNormal:
      EXPECT_TRUE(screen.Contains("Program End."));
      break;
    case End::kAbort:
      EXPECT_TRUE(screen.Contains("Can't find log!."));
      break;
    case End::kRuntimeError:
      EXPECT_EQ(
          screen.RowText(screen.cursor_row() - error_rows - 1).substr(0, 13),
          "Runtime error")
          << session.Describe();
      break;
  }

  const std::vector<VtCell> last = Cells(session.screen());
  const std::string shell =
      "tarnowick exited with code " + std::to_string(c.exit_code) + "\r\n$ ";
  session.Scribble(shell);
  EXPECT_TRUE(KeptWhole(last, session.screen(), c.rows > 25 ? 0 : 1));
  EXPECT_TRUE(session.screen().Contains("tarnowick exited with code"));
}

std::string ExitRuleName(const ::testing::TestParamInfo<ExitRuleCase>& info) {
  return ExitRuleText(info.param);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramExitRuleTest,
    ::testing::Values(ExitRuleCase{End::kNormal, 25, 0},
                      ExitRuleCase{End::kNormal, 30, 0},
                      ExitRuleCase{End::kAbort, 25, 1},
                      ExitRuleCase{End::kAbort, 30, 1},
                      ExitRuleCase{End::kRuntimeError, 25, 3},
                      ExitRuleCase{End::kRuntimeError, 30, 3}),
    ExitRuleName);

// At 80x24 the view follows the cursor: each question is on the terminal,
// on the cursor's row, when it is asked; the size note is below it. After
// the end the screen is there whole, the note gone, the shell's line below.
TEST(ProgramSmallTerminalTest, FirstRunAt80x24ShowsEveryQuestionWhenAsked) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/true);
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.MakeDir("BBS");
  options.rows = 24;
  PtySession session(options);

  struct Step {
    std::string_view prompt;
    std::string_view answer;
  };
  for (const Step& step : {
           Step{"What is your name for the D'Bridge log", ""},
           Step{"What graphic character would you like", "219"},
           Step{"Path for .ANS output file", "C:\\BBS"},
           Step{"Filename and .EXT for output file", "BULLETIN.ANS"},
           Step{"Are all entries correct? (Y/N)?: ", "y"},
           Step{std::string_view(kDrivePrompt), "c"},
       }) {
    SCOPED_TRACE(step.prompt);
    ASSERT_TRUE(session.WaitFor([&](const VtScreen& s) {
      return s.modes().cursor_visible &&
             s.RowText(s.cursor_row()).find(step.prompt) != std::string::npos;
    })) << session.Describe();
    const VtScreen& screen = session.screen();
    EXPECT_LE(screen.cursor_row(), 23);
    EXPECT_NE(screen.RowText(24).find("Tarnowick needs 80x25"),
              std::string::npos);
    session.Type(step.answer);
    session.Type("\r");
  }
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
  const VtScreen& screen = session.screen();
  // Rows 2 to 24 of the report on rows 1 to 23 (row 1 went into the
  // scrollback), the cursor below them.
  EXPECT_EQ(screen.Text(34, 23, 12), "Program End.") << session.Describe();
  EXPECT_FALSE(screen.Contains("Tarnowick needs")) << session.Describe();
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  // The view moved at every question, yet the terminal was cleared once,
  // for the first frame: a terminal such as tmux keeps each cleared screen
  // in its scrollback.
  std::size_t clears = 0;
  for (std::size_t at = 0;
       (at = session.output().find("\x1b[2J", at)) != std::string::npos; ++at) {
    ++clears;
  }
  EXPECT_EQ(clears, 1u);
}

// The terminal's own suspend character stops the program with the terminal
// handed back; a continue draws the whole screen again and the run goes on.
TEST(ProgramSuspendTest, CtrlZSuspendsAndContinueRedrawsTheWholeScreen) {
  TempDir node;
  PtySession session(ConfiguredNode(node, "C:\\BBS"));
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
      << session.Describe();
  session.Type("\x1a");
  ASSERT_TRUE(session.WaitUntilStopped()) << session.Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
  session.Scribble("\x1b[H\x1b[2J[1]+  Stopped  tarnowick\r\n$ fg\r\n");
  ASSERT_FALSE(session.screen().Contains(kChangeQuestion));

  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
      << session.Describe();
  EXPECT_FALSE(session.screen().Contains("Stopped"));
  EXPECT_FALSE(session.Modes().c_lflag & ECHO) << "not raw again";
  session.Type("n\r");
  Answer(session, kDrivePrompt, "c");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0)) << session.Describe();
  EXPECT_TRUE(session.screen().Contains("Program End."));
}

// Handed to the shell in the middle of a run (a stop, a terminate, a
// hang-up at a question), the terminal has its cursor below the last screen,
// as at a normal end: the shell's words ("[1]+ Stopped", "Terminated") and
// its prompt cover nothing of it, and a terminal of 25 rows scrolls to make
// room. After a stop, fg draws the screen again.
struct HandOverCase {
  const char* name;
  int signal;  // SIGTSTP: the terminal's own suspend character
  int rows;
  std::string_view shell;  // what the shell writes then
};

void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class ProgramHandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(ProgramHandOverTest, ShellWritesBelowTheScreen) {
  const HandOverCase& c = GetParam();
  TempDir node;
  SessionOptions options = ConfiguredNode(node, "C:\\BBS");
  options.rows = c.rows;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
      << session.Describe();
  ASSERT_TRUE(
      session.WaitFor([](const VtScreen& s) { return s.cursor_row() == 5; }));
  const std::vector<VtCell> before = Cells(session.screen());
  if (c.signal == SIGTSTP) {
    session.Type("\x1a");
    ASSERT_TRUE(session.WaitUntilStopped()) << session.Describe();
  } else {
    session.Signal(c.signal);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Describe();
    EXPECT_EQ(*status, ExitStatus::KilledBy(c.signal)) << status->Describe();
  }
  EXPECT_TRUE(TerminalLeftClean(session));
  EXPECT_EQ(session.screen().cursor_column(), 1) << session.Describe();
  EXPECT_EQ(session.screen().cursor_row(), 25) << session.Describe();

  session.Scribble(c.shell);
  const int lines =
      static_cast<int>(std::count(c.shell.begin(), c.shell.end(), '\n'));
  EXPECT_TRUE(
      KeptWhole(before, session.screen(), std::max(0, 25 + lines - c.rows)));
  if (c.signal == SIGTSTP) {
    session.Signal(SIGCONT);
    ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
        << session.Describe();
    EXPECT_FALSE(session.screen().Contains("Stopped")) << session.Describe();
  }
}

constexpr std::string_view kStoppedWords =
    "\r\n[1]+  Stopped                 tarnowick\r\n$ ";

INSTANTIATE_TEST_SUITE_P(
    Signals, ProgramHandOverTest,
    ::testing::Values(HandOverCase{"StopAt25Rows", SIGTSTP, 25, kStoppedWords},
                      HandOverCase{"StopAt30Rows", SIGTSTP, 30, kStoppedWords},
                      HandOverCase{"Terminate", SIGTERM, 25,
                                   "Terminated\r\n$ "},
                      HandOverCase{"HangUp", SIGHUP, 25, "Hangup\r\n$ "}),
    [](const ::testing::TestParamInfo<HandOverCase>& case_info) {
      return std::string(case_info.param.name);
    });

// The mouse is reported while a key is waited for, and at no other time:
// not in the title's pause, and not from the drive's answer on (the walk,
// the scan, the report), so the report's text can be selected.
TEST(ProgramMouseTest, ReportedOnlyWhileAKeyIsWaitedFor) {
  TempDir node;
  PtySession session(ConfiguredNode(node, "C:\\BBS"));
  ASSERT_TRUE(session.WaitForTextAt(26, 2, "----- Tarnowick v2.01b -----"))
      << session.Describe();
  EXPECT_EQ(session.screen().modes().mouse, VtScreen::Mouse::kNone);
  ASSERT_TRUE(session.WaitForTextAt(1, 5, kChangeQuestion))
      << session.Describe();
  ASSERT_TRUE(session.WaitFor([](const VtScreen& s) {
    return s.modes().mouse == VtScreen::Mouse::kMove;
  })) << "reported at the question";
  session.Type("n\r");
  ASSERT_TRUE(session.WaitForText(kDrivePrompt)) << session.Describe();
  ASSERT_TRUE(session.WaitQuiet());
  const std::size_t answered = session.output().size();
  session.Type("c\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0)) << session.Describe();
  const std::string after = session.output().substr(answered);
  const std::size_t report = after.find("Total Connections");
  ASSERT_NE(report, std::string::npos);
  const std::string on = "\x1b[?1003h";
  const std::string off = "\x1b[?1003l";
  const std::string before_report = after.substr(0, report);
  const std::size_t last_off = before_report.rfind(off);
  ASSERT_NE(last_off, std::string::npos) << Printable(before_report);
  const std::size_t last_on = before_report.rfind(on);
  EXPECT_TRUE(last_on == std::string::npos || last_on < last_off)
      << "reporting off before the report is drawn";
  EXPECT_EQ(after.find(on, report), std::string::npos) << "and not again";
}

// A terminal that cannot show the screen is refused with a line on
// standard error and exit code 69, before the terminal's modes, the screen
// or any file is touched.
TEST(ProgramUnfitTerminalTest, RefusedBeforeAnythingIsTouched) {
  struct Case {
    std::string_view term;
    std::string_view said;
  };
  for (const Case& c : {
           Case{"dumb", "the terminal type 'dumb' cannot move the cursor"},
           Case{"", "TERM is not set"},
           Case{"no-such-terminal-kind",
                "the terminal type 'no-such-terminal-kind' is not known"},
           Case{"vt52", "does not take ANSI cursor movement"},
       }) {
    SCOPED_TRACE(c.term);
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    options.term = std::string(c.term);
    PtySession session(options);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(69));
    EXPECT_EQ(session.output().rfind("tarnowick: ", 0), 0u)
        << Printable(session.output());
    EXPECT_NE(session.output().find(c.said), std::string::npos)
        << Printable(session.output());
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos)
        << Printable(session.output());
    EXPECT_TRUE(SameModes(session.Modes(), session.initial_modes()));
    EXPECT_FALSE(node.Exists("MAIL/TRWK.CFG"));
  }
}

// Unattended (standard input not a terminal), no screen is needed: the run
// goes on whatever TERM says, and draws nothing it cannot.
TEST(ProgramUnfitTerminalTest, UnattendedRunNeedsNoScreen) {
  TempDir node;
  SessionOptions options = ConfiguredNode(node, "C:\\BBS");
  options.env.emplace_back("TERM", "dumb");
  const UnattendedResult result = RunUnattended(options, "n\rc\r");
  EXPECT_EQ(result.status, ExitStatus::Code(0)) << result.err;
  EXPECT_TRUE(node.Exists("BBS/BULLETIN.ANS"));
}

// A locale whose character set is not UTF-8: not one byte above ASCII goes
// to the terminal, the lines are drawn with its line-drawing set.
TEST(ProgramLocaleTest, NonUtf8LocaleGetsNoByteAboveAscii) {
  TempDir node;
  SessionOptions options = ConfiguredNode(node, "C:\\BBS");
  options.env.emplace_back("LC_ALL", "C");
  PtySession session(options);
  Answer(session, kChangeQuestion, "n");
  Answer(session, kDrivePrompt, "c");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0)) << session.Describe();
  const std::string& out = session.output();
  std::size_t high = 0;
  for (char ch : out) high += static_cast<unsigned char>(ch) > 127 ? 1 : 0;
  EXPECT_EQ(high, 0u);
  EXPECT_NE(out.find("\x1b(0"), std::string::npos);
  const VtScreen& screen = session.screen();
  EXPECT_TRUE(screen.Contains("Total Connections: 8")) << session.Describe();
  // The report's frame: a single line where the screen has a double one.
  EXPECT_EQ(screen.At(2, 8).ch, U'\u2500') << session.Describe();
}

}  // namespace
}  // namespace trwk::e2e
