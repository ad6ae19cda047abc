/*
 * Plays scripted mouse reports into a MouseTranslator and compares the codes that come out, in
 * order, with the expected ones. The rows of kScenarios are the parameters of one test body, so a
 * new case needs only a new row. A row starts with a new translator and a started wait and shares
 * no state with other rows, but inside a row the pointer and the buttons carry over from step to
 * step.
 */
#include "tty/terminal_mouse.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace trwk {
namespace {

using A = MouseReport::Action;
using B = MouseReport::Button;

// One step of a scenario: a report, or (action kWheel with button kNone) a
// new wait for a key.
struct Step {
  A action;
  B button;
  int column;
  int row;
};
// No real report in the table looks like this: the wheel step there carries kWheelUp, so the
// marker cannot be mistaken for it.
constexpr Step kNewWait{A::kWheel, B::kNone, 0, 0};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::vector<uint8_t> codes;  // every code given, in order
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Scenario.
void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.name;
}

class MouseTranslatorTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(MouseTranslatorTest, GivesCodes) {
  MouseTranslator translator;
  translator.StartWait();
  std::vector<uint8_t> codes;
  for (const Step& step : GetParam().steps) {
    // The marker must not reach Feed. In EachWaitStartsFromTheMiddle, 10 to 12 puts the pointer on
    // column 42, the marker puts it back on 40, and 12 to 14 gives 42 again, short of 43. Without
    // the marker it would reach 44 and give 131.
    if (step.action == A::kWheel && step.button == B::kNone) {
      translator.StartWait();
      continue;
    }
    if (auto code = translator.Feed(
            {step.action, step.button, step.column, step.row})) {
      codes.push_back(*code);
    }
  }
  // Whole lists are compared, so a surplus code fails too, such as a 133 after the 131 in
  // MovementWinsOverHeldButton.
  EXPECT_EQ(codes, GetParam().codes);
}

Step Move(int column, int row) { return {A::kMove, B::kNone, column, row}; }
Step Press(B button, int column, int row) {
  return {A::kPress, button, column, row};
}
Step Release(B button, int column, int row) {
  return {A::kRelease, button, column, row};
}

const Scenario kScenarios[] = {
    {"FirstReportOnlyTellsWhereThePointerIs", {Move(70, 3)}, {}},
    // From (40,13): column 43 or right is "right", 39 or left is "left".
    {"ThreeColumnsRight", {Move(10, 10), Move(13, 10)}, {131}},
    {"TwoColumnsRightIsNotYetAMove", {Move(10, 10), Move(12, 10)}, {}},
    {"OneColumnLeft", {Move(10, 10), Move(9, 10)}, {130}},
    // Row 12 or above is "up", row 16 or below "down".
    {"OneRowUp", {Move(10, 10), Move(10, 9)}, {128}},
    {"TwoRowsDownIsNotYetAMove", {Move(10, 10), Move(10, 12)}, {}},
    {"ThreeRowsDown", {Move(10, 10), Move(10, 11), Move(10, 13)}, {129}},
    {"UpWinsOverSideways", {Move(10, 10), Move(15, 9)}, {128}},
    {"EachWaitStartsFromTheMiddle",
     {Move(10, 10), Move(12, 10), kNewWait, Move(14, 10)},
     {}},
    {"WithoutNewWaitTheMovesAddUp",
     {Move(10, 10), Move(12, 10), Move(14, 10)},
     {131}},
    {"LeftClick", {Press(B::kLeft, 5, 5), Release(B::kLeft, 5, 5)}, {133}},
    {"RightClick", {Press(B::kRight, 5, 5), Release(B::kRight, 5, 5)}, {132}},
    {"ReleaseThatDoesNotSayWhichButton",
     {Press(B::kLeft, 5, 5), Release(B::kNone, 5, 5)},
     {133}},
    {"MovementWinsOverHeldButton",
     {Press(B::kLeft, 5, 5),
      {A::kMove, B::kLeft, 8, 5},
      Release(B::kLeft, 8, 5)},
     {131}},
    {"ReleaseWithoutPress", {Move(5, 5), Release(B::kLeft, 5, 5)}, {}},
    {"MiddleButtonAndWheelMeanNothing",
     {Press(B::kMiddle, 5, 5),
      Release(B::kMiddle, 5, 5),
      {A::kWheel, B::kWheelUp, 5, 5}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Reports, MouseTranslatorTest,
                         ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // and underscores.
                           return param.param.name;
                         });

}  // namespace
}  // namespace trwk
