/*
 * Runs the prompt for the drive to search on a scripted terminal and compares the screen's text
 * and colours with what is expected. One test types a drive and looks at the screen after the
 * prompt has returned. The other gives no drive, so the run ends inside the prompt, and the screen
 * is taken from the copy recorded at the pause before that end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "loganalysis/log_search.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::RowAttrIs;
using testing::RowText;

// An attribute holds the background in its high four bits and the foreground in its low four: 0x1F
// is white (15) on blue (1).
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kBrownOnBlack = 0x06;
constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kCyanOnBlue = 0x13;

// These 68 characters fill columns 6 to 73; with five cells before them and seven after, row 2
// comes to 80.
const std::string kTitle =
    "-*- Tarnowick -*- v2.01b  Connect speed and file request log scanner";

class DrivePromptTest : public ::testing::Test {
 protected:
  LogSearch Prompt() { return DrivePrompt(rig_.kit, clock_, "Dbridge"); }

  testing::ScreenRig rig_;
  testing::FixedClock clock_{testing::SampleMoment()};
};

// Rows 1 and 2 of the brown box, with the title on row 2 from column 6.
void ExpectTitle(const TextScreen& screen) {
  // Row 3 is left to the callers, because the question's frame covers part of it for as long as it
  // is shown.
  EXPECT_EQ(RowText(screen, 1), "\xD5" + std::string(78, '\xCD') + "\xB8");
  EXPECT_EQ(RowText(screen, 2), "\xB3    " + kTitle + "      \xB3");
  EXPECT_TRUE(RowAttrIs(screen, 1, 1, 80, kBrownOnBlack));
  EXPECT_TRUE(RowAttrIs(screen, 2, 2, 5, kWhiteOnBlue));
  EXPECT_TRUE(RowAttrIs(screen, 2, 6, 73, kYellowOnBlack));
  EXPECT_TRUE(RowAttrIs(screen, 2, 74, 79, kWhiteOnBlue));
  EXPECT_EQ(screen.At(80, 2).attr, kBrownOnBlack);
}

TEST_F(DrivePromptTest, AnswerSetsTheRootAndRedrawsTheScreen) {
  rig_.terminal.Type("c\r");
  const LogSearch search = Prompt();
  // The prompt adds the colon and the backslash to the letter typed.
  EXPECT_EQ(search.scan_root, "c:\\");  // as typed, not upper-cased
  EXPECT_EQ(search.log_name, "Dbridge");

  ExpectTitle(rig_.screen);
  EXPECT_EQ(RowText(rig_.screen, 3), "\xD4" + std::string(78, '\xCD') + "\xBE");
  // The date moves up to row 4; the question is gone.
  EXPECT_EQ(
      RowText(rig_.screen, 4),
      std::string(29, ' ') + "Tuesday July 6, 1993" + std::string(31, ' '));
  EXPECT_TRUE(RowAttrIs(rig_.screen, 4, 30, 49, kCyanOnBlue));
  EXPECT_TRUE(RowAttrIs(rig_.screen, 4, 1, 29, kWhiteOnBlue));
  for (int row = 5; row <= 25; ++row) {
    EXPECT_EQ(RowText(rig_.screen, row), std::string(80, ' ')) << row;
    EXPECT_TRUE(RowAttrIs(rig_.screen, row, 1, 80, kWhiteOnBlue)) << row;
  }
}

TEST_F(DrivePromptTest, EmptyAnswerAbortsOverTheQuestion) {
  for (const char* keys : {"\r", "\x1B"}) {  // Enter alone, or Esc
    // A fresh terminal forgets the first round's pause and screen; otherwise the second round
    // would find two pauses and look at the older screen.
    rig_.terminal = testing::RecordingTerminal();
    rig_.terminal.Type(keys);
    std::optional<LogSearch> search;  // none: the prompt did not return
    // The assignment is reached only if Prompt returns; ending the run unwinds past it and leaves
    // search empty.
    EXPECT_EQ(testing::RunEndOf([&] { search = Prompt(); }).exit_code, 2);
    // This has to stop the test on failure, since the next line takes the first recorded screen
    // and needs one to exist.
    ASSERT_EQ(rig_.terminal.pauses(), std::vector<int>{3000});
    const TextScreen& shown = rig_.terminal.screens_at_pauses()[0];
    ExpectTitle(shown);
    // The question's frame lies over the box's bottom line.
    EXPECT_EQ(RowText(shown, 3), "\xD4" + std::string(15, '\xCD') + "\xD5" +
                                     std::string(49, '\xCD') + "\xB8" +
                                     std::string(12, '\xCD') + "\xBE");
    EXPECT_EQ(CellText(shown, 17, 4, 51),
              "\xB3"
              "Drive to search in for Dbridge log (C,D...) ==> "
              "\xFA\xB3");
    EXPECT_EQ(CellText(shown, 30, 6, 20), "Tuesday July 6, 1993");
    EXPECT_EQ(CellText(shown, 24, 9, 33), "Invalid Drive!  Program Aborting.");
    EXPECT_FALSE(search.has_value());
  }
}

}  // namespace
}  // namespace trwk
