#include <gtest/gtest.h>

#include <string>

#include "loganalysis/log_search.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/run_end_of.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::RowAttrIs;
using testing::RowText;

constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kBrownOnBlack = 0x06;
constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kCyanOnBlue = 0x13;

const std::string kTitle =
    "-*- Tarnowick -*- v2.01b  Connect speed and file request log scanner";

class DrivePromptTest : public ::testing::Test {
 protected:
  DrivePromptTest()
      : console_(screen_, terminal_, break_flag_), kit_(console_) {}

  void Prompt() {
    DrivePrompt(kit_, clock_, "Dbridge", &counters_, &scan_root_, &log_name_);
  }

  TextScreen screen_;
  testing::ScriptedTerminal terminal_;
  BreakFlag break_flag_;
  Console console_;
  WindowKit kit_;
  testing::FixedClock clock_{testing::SampleMoment()};
  SpeedCounters counters_{1, 2, 3, 4, 5, 6};  // left over: must be cleared
  std::string scan_root_ = "old";
  std::string log_name_;
};

// Rows 1 and 2 of the brown box, with the title on row 2 from column 6.
void ExpectTitle(const TextScreen& screen) {
  EXPECT_EQ(RowText(screen, 1), "\xD5" + std::string(78, '\xCD') + "\xB8");
  EXPECT_EQ(RowText(screen, 2), "\xB3    " + kTitle + "      \xB3");
  EXPECT_TRUE(RowAttrIs(screen, 1, 1, 80, kBrownOnBlack));
  EXPECT_TRUE(RowAttrIs(screen, 2, 2, 5, kWhiteOnBlue));
  EXPECT_TRUE(RowAttrIs(screen, 2, 6, 73, kYellowOnBlack));
  EXPECT_TRUE(RowAttrIs(screen, 2, 74, 79, kWhiteOnBlue));
  EXPECT_EQ(screen.At(80, 2).attr, kBrownOnBlack);
}

TEST_F(DrivePromptTest, AnswerSetsTheRootAndRedrawsTheScreen) {
  terminal_.Type("c\r");
  Prompt();
  EXPECT_EQ(scan_root_, "c:\\");  // as typed, not upper-cased
  EXPECT_EQ(log_name_, "Dbridge");
  EXPECT_EQ(counters_, SpeedCounters{});

  ExpectTitle(screen_);
  EXPECT_EQ(RowText(screen_, 3), "\xD4" + std::string(78, '\xCD') + "\xBE");
  // The date moves up to row 4; the question is gone.
  EXPECT_EQ(RowText(screen_, 4), std::string(29, ' ') + "Tuesday July 6, 1993" +
                                     std::string(31, ' '));
  EXPECT_TRUE(RowAttrIs(screen_, 4, 30, 49, kCyanOnBlue));
  EXPECT_TRUE(RowAttrIs(screen_, 4, 1, 29, kWhiteOnBlue));
  for (int row = 5; row <= 25; ++row) {
    EXPECT_EQ(RowText(screen_, row), std::string(80, ' ')) << row;
    EXPECT_TRUE(RowAttrIs(screen_, row, 1, 80, kWhiteOnBlue)) << row;
  }
}

TEST_F(DrivePromptTest, EmptyAnswerAbortsOverTheQuestion) {
  for (const char* keys : {"\r", "\x1B"}) {  // Enter alone, or Esc
    terminal_ = testing::ScriptedTerminal();
    terminal_.Type(keys);
    EXPECT_EQ(testing::RunEndOf([&] { Prompt(); }).exit_code, 2);
    ASSERT_EQ(terminal_.pauses(), std::vector<int>{3000});
    const TextScreen& shown = terminal_.screens_at_pauses()[0];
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
    EXPECT_EQ(scan_root_, "old");
  }
}

}  // namespace
}  // namespace trwk
