#include "report/speed_graph.h"

#include "base/colours.h"

namespace trwk {

namespace {

constexpr int kFirstBarRow = 16;
constexpr int kBarColumn = 11;
constexpr int kNoColour = -1;

// The text colour of each bar; the 300 bar keeps the colour in force.
constexpr int kBarColours[kSpeedCount] = {kNoColour, kLightGrey, kLightGreen,
                                          kYellow,   kLightRed,  kLightCyan};

}  // namespace

int SpeedBucket(int64_t rounded_share) {
  // Shares outside 0-100 cannot come from non-negative counts; they are
  // drawn as the nearest share inside.
  if (rounded_share <= 0) return 0;
  if (rounded_share >= 100) return 20;
  return static_cast<int>((rounded_share + 4) / 5);
}

void DrawSpeedGraph(Console& console, const SpeedPercents& percents,
                    int16_t graph_char) {
  const auto bar_char = static_cast<uint8_t>(graph_char & 0xFF);
  for (int i = 0; i < kSpeedCount; ++i) {
    const int length = 3 * SpeedBucket(percents[i].rounded);
    console.MoveCursor(kBarColumn, kFirstBarRow + i);
    if (kBarColours[i] != kNoColour) console.SetTextColour(kBarColours[i]);
    // Character by character through the console: a bar character that is
    // a control code (7, 8, 10, 13) acts as one.
    for (int n = 0; n < length; ++n) console.ConsoleWriteChar(bar_char);
    if (kBarColours[i] != kNoColour) console.SetTextColour(kWhite);
    console.ConsoleLineEnd();
  }
}

}  // namespace trwk
