// The real terminal of host/, seen through a pseudo-terminal: what a person
// sees, the keys a person types, the terminal left clean on every way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/cp437.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {
namespace {

SessionOptions Probe(std::string term = "xterm-256color") {
  SessionOptions options;
  options.program = TRWK_PROBE;
  options.term = std::move(term);
  return options;
}

// The probe's key line after the n-th key.
std::string KeyLine(const std::string& event, int n) {
  return "key " + event + " #" + std::to_string(n);
}

class ProbeGlyphsTest : public ::testing::TestWithParam<const char*> {};

// Every byte in the attribute of the same value: all 256 glyphs, 16
// foregrounds, 8 backgrounds, blink. An 8-colour terminal shows the bright
// foregrounds as bold.
TEST_P(ProbeGlyphsTest, EveryByteShowsItsGlyphInItsColours) {
  PtySession session(Probe(GetParam()));
  ASSERT_TRUE(session.WaitForText("PROBE READY")) << session.Describe();
  for (int b = 0; b < 256; ++b) {
    const VtCell cell = session.screen().At(10 + (b & 15), 4 + (b >> 4));
    EXPECT_EQ(cell.ch, Cp437ToUnicode(static_cast<uint8_t>(b))) << "byte " << b;
    EXPECT_EQ(cell.DosAttr(), b) << "attribute of byte " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeGlyphsTest,
                         ::testing::Values("xterm-256color", "xterm"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                           // Test names take letters, digits and "_" only:
                           // "xterm_256color".
                           std::string name = test.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(ProbeKeysTest, TerminalBytesBecomePcKeys) {
  struct Case {
    const char* bytes;
    const char* event;
  };
  const Case cases[] = {
      {"A", "char 65"},
      {"\r", "char 13"},   // Enter stays CR
      {"\x7f", "char 8"},  // the Backspace key
      {"\t", "char 9"},
      {"\x13", "char 19"},  // Ctrl-S reaches the program (no XON/XOFF)
      {"\x1c", "char 28"},  // Ctrl-\ is a key, not a quit
      {"\x16", "char 22"},  // Ctrl-V is a key
      {"\x1b[A", "scan 72"},
      {"\x1b[1;5D", "scan 115"},  // Ctrl-Left
      {"\x1b[3~", "scan 83"},
      {"\x1bOP", "scan 59"},
      {"\x1b[21~", "scan 68"},
      {"\x1b"
       "d",
       "scan 32"},               // Alt+D
      {"\xc3\xa9", "char 130"},  // é typed in UTF-8
  };
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY")) << session.Describe();
  int n = 0;
  for (const Case& c : cases) {
    session.Type(c.bytes);
    EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine(c.event, ++n)))
        << "bytes for " << c.event << "\n"
        << session.Describe();
  }
  session.Press(Key::kEsc);  // alone: Esc after a short wait
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 27", ++n)))
      << session.Describe();
}

TEST(ProbeMouseTest, ButtonsAndMovementsBecomeMouseCodes) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  ASSERT_TRUE(session.screen().Contains("mouse yes"));
  EXPECT_EQ(session.screen().modes().mouse, VtScreen::Mouse::kMove);

  session.Click(MouseButton::kLeft, 40, 13);
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("mouse 133", 1)));
  session.Click(MouseButton::kRight, 40, 13);
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("mouse 132", 2)));
  // Three columns right of where the pointer was is "right"; one row up
  // (each wait starts afresh) is "up".
  session.MoveMouse(43, 13);
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("mouse 131", 3)));
  session.MoveMouse(43, 12);
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("mouse 128", 4)))
      << session.Describe();
}

TEST(ProbeMouseTest, TerminalWithoutMouseReportingGetsNone) {
  PtySession session(Probe("vt100"));
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  EXPECT_TRUE(session.screen().Contains("mouse no"));
  EXPECT_EQ(session.screen().modes().mouse, VtScreen::Mouse::kNone);
}

// The probe's screen is blank on row 25: the trailer goes there, and its
// line end scrolls the 25-row terminal up one row.
TEST(ProbeEndTest, CtrlCWritesTrailerBelowTheScreenAndRestores) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Type("A");
  ASSERT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 65", 1)));
  session.Press(Key::kCtrlC);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(255)) << status->Describe();
  EXPECT_EQ(session.screen().Text(1, 24, 3), "^C ") << session.Describe();
  EXPECT_EQ(session.screen().At(1, 24).DosAttr(), 0x07);
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_EQ(session.screen().Text(1, 21, 14), KeyLine("char 65", 1))
      << session.Describe();  // the key line, one row up, whole
  EXPECT_TRUE(TerminalLeftClean(session));
}

TEST(ProbeEndTest, NormalEndLeavesTheScreenWholeAndTheCursorOnRow25) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Type("c");  // block cursor: its shape must be handed back too
  ASSERT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 99", 1)));
  session.Type("q");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(0)) << status->Describe();
  EXPECT_EQ(session.screen().Text(1, 1, 11), "PROBE READY");
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_TRUE(TerminalLeftClean(session));
}

TEST(ProbeEndTest, KilledByTerminateSignalRestoresFirst) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Signal(SIGTERM);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::KilledBy(SIGTERM)) << status->Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
}

TEST(ProbeEndTest, FaultMessageAppearsAfterTerminalIsRestored) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Type("x");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::Code(70)) << status->Describe();
  EXPECT_TRUE(session.screen().Contains("probe: probe fault"))
      << session.Describe();
  EXPECT_TRUE(TerminalLeftClean(session));
}

TEST(ProbeScreenTest, CursorTakesTheModelsShape) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  const VtScreen& screen = session.screen();
  EXPECT_EQ(screen.modes().cursor_shape, 2);  // underline, as a PC starts
  EXPECT_TRUE(screen.modes().cursor_visible);
  session.Type("c");
  ASSERT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 99", 1)));
  EXPECT_EQ(screen.modes().cursor_shape, 1);  // block
  EXPECT_TRUE(screen.modes().cursor_visible);
  session.Type("c");
  ASSERT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 99", 2)));
  EXPECT_FALSE(screen.modes().cursor_visible);
}

TEST(ProbeScreenTest, SmallTerminalShowsNoteThenWholeScreenAgain) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  std::vector<VtCell> before;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      before.push_back(session.screen().At(column, row));
    }
  }
  session.Resize(20, 60);
  ASSERT_TRUE(session.WaitForText("Tarnowick needs 80x25"))
      << session.Describe();
  // The view follows the cursor, which waits on row 23: rows 5 to 23 show.
  EXPECT_EQ(session.screen().cursor_row(), 19);
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_FALSE(session.screen().Contains("PROBE READY"));
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitFor([](const VtScreen& s) {
    return !s.Contains("needs 80x25") && s.Contains("PROBE READY");
  })) << session.Describe();
  std::size_t i = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column, ++i) {
      const VtCell now = session.screen().At(column, row);
      EXPECT_EQ(now.ch, before[i].ch) << "(" << column << "," << row << ")";
      EXPECT_EQ(now.DosAttr(), before[i].DosAttr())
          << "(" << column << "," << row << ")";
    }
  }
  session.Type("q");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

TEST(ProbeScreenTest, StopHandsTerminalBackAndContinueRedraws) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitUntilStopped());
  EXPECT_TRUE(SameModes(session.Modes(), session.initial_modes()));
  EXPECT_EQ(session.screen().modes().mouse, VtScreen::Mouse::kNone);
  session.Scribble("\x1b[H\x1b[2J$ fg\r\n");  // the shell's turn
  ASSERT_FALSE(session.screen().Contains("PROBE READY"));

  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForText("PROBE READY")) << session.Describe();
  EXPECT_FALSE(session.screen().Contains("$ fg"));
  EXPECT_EQ(session.screen().modes().mouse, VtScreen::Mouse::kMove);
  EXPECT_FALSE(session.Modes().c_lflag & ECHO);  // raw again
  session.Type("A");
  EXPECT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 65", 1)));
}

TEST(ProbeScreenTest, LongRunOfUpdatesIsThrottledButEndsCurrent) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  const std::size_t before = session.output().size();
  session.Type("s");
  ASSERT_TRUE(session.WaitForTextAt(1, 24, "progress 300000"))
      << session.Describe();
  // Unthrottled, 300000 updates would take several megabytes.
  EXPECT_LT(session.output().size() - before, 200000u);
}

TEST(ProbeScreenTest, RedrawAfterAKeyShowsBeforeALongSilentStep) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Type("w");
  ASSERT_TRUE(session.WaitForText("walk drawn")) << session.Describe();
  EXPECT_FALSE(session.screen().Contains("walk done"));
  EXPECT_TRUE(session.WaitForText("walk done"));
}

TEST(ProbeScreenTest, BellRingsButNotOnceForEveryRequest) {
  PtySession session(Probe());
  ASSERT_TRUE(session.WaitForText("PROBE READY"));
  session.Type("bbbbbbbbbbbbbbbbbbbb");
  ASSERT_TRUE(session.WaitForTextAt(1, 22, KeyLine("char 98", 20)));
  EXPECT_GE(session.screen().modes().bells, 1);
  EXPECT_LT(session.screen().modes().bells, 10);
}

TEST(ProbeUnattendedTest, KeysFromPipeAndNothingButTrailerOut) {
  struct Case {
    const char* input;
    int exit_code;
    const char* out;
  };
  const Case cases[] = {
      {"ab\r\nq", 0, ""},     // q reached: CR LF was one key, not two
      {"ab", 255, "^C\r\n"},  // the input ran out: ends like Ctrl-C
      {"", 255, "^C\r\n"},
  };
  for (const Case& c : cases) {
    const UnattendedResult result = RunUnattended(Probe(), c.input);
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << "input " << ::testing::PrintToString(c.input) << ": "
        << result.status.Describe();
    EXPECT_EQ(result.out, c.out);
  }
}

}  // namespace
}  // namespace trwk::e2e
