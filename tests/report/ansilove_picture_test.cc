#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/ansi_export.h"
#include "report/report_samples.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

// The same screen drawn the simplest way: every cell with its full colours,
// no saved positions, no line ends.
std::string NaiveAnsi(const TextScreen& screen) {
  static constexpr std::string_view kDigits = "04261537";
  std::string out;
  for (const ScreenCell& cell : screen.cells()) {
    out += "\x1b[0;";
    if (cell.attr & 0x08) out += "1;";
    if (cell.attr & 0x80) out += "5;";
    out += '3';
    out += kDigits[cell.attr & 7];
    out += ";4";
    out += kDigits[(cell.attr >> 4) & 7];
    out += 'm';
    out += static_cast<char>(cell.ch);
  }
  return out;
}

bool HaveAnsilove() {
  return std::system("command -v ansilove >/dev/null 2>&1") == 0;
}

// ansilove's picture of `ansi`, as PNG bytes ("" when it failed). -i shows
// blinking cells with a bright background, so blink is seen too.
std::string Picture(const testing::TempTree& tree, const std::string& name,
                    const std::string& ansi) {
  tree.Write(name + ".ans", ansi);
  const std::string command = "ansilove -q -i -o '" +
                              tree.Path(name + ".png").string() + "' '" +
                              tree.Path(name + ".ans").string() + "'";
  if (std::system(command.c_str()) != 0) return "";
  return tree.Read(name + ".png");
}

TEST(AnsilovePictureTest, ExportLooksLikeTheNaiveDrawing) {
  if (!HaveAnsilove()) GTEST_SKIP() << "ansilove is not installed";
  struct Sample {
    std::string name;
    TextScreen screen;
  };
  // ansilove acts on TAB, LF, CR, SUB and ESC; the rest are glyphs.
  std::vector<Sample> samples = {
      {"report", testing::SampleReportScreen()},
      {"attributes", testing::AllAttributesScreen()},
  };
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    samples.push_back({"random" + std::to_string(seed),
                       testing::RandomScreen(seed, "\x09\x0a\x0d\x1a\x1b")});
  }
  const testing::TempTree tree;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string exported = Picture(tree, sample.name + "-export",
                                         EncodeScreenToAnsi(sample.screen));
    const std::string naive =
        Picture(tree, sample.name + "-naive", NaiveAnsi(sample.screen));
    ASSERT_FALSE(exported.empty());
    ASSERT_FALSE(naive.empty());
    EXPECT_TRUE(exported == naive) << "the pictures differ";
  }
}

}  // namespace
}  // namespace trwk
