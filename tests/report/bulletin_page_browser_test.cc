// The bulletin's web page in a real browser (headless Chromium): the text
// a reader sees and copies, and the colours the browser gives each cell,
// equal the screen the page was made from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "report/bulletin_page.h"
#include "report/report_samples.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

constexpr DateTime kRunDate = {1993, 7, 6, 2, 9, 30, 0, 0};

bool Installed(const char* program) {
  const std::string command =
      std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// What page_in_browser.py reports of a page.
struct BrowserView {
  std::string title;
  int scripts = -1;
  int running_animations = -1;
  std::vector<std::string> copied_rows;
  std::vector<std::string> rows;
  std::vector<std::vector<std::string>> colours;  // per cell: fg/bg/anim/fg2
  int scroll_width = -1;                          // of the whole page
  int view_width = -1;                            // of the viewport
};

// `width`: as a phone that wide shows the page; 0: in a wide window.
bool ReadInBrowser(const std::filesystem::path& page,
                   const std::filesystem::path& shot, BrowserView* view,
                   int width = 0) {
  const std::string command =
      "python3 '" + testing::ReportTestDir().string() +
      "/page_in_browser.py' '" + page.string() + "' '" + shot.string() + "'" +
      (width > 0 ? " " + std::to_string(width) : std::string());
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  if (pclose(pipe) != 0) return false;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest =
        space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "TITLE") view->title = rest;
    if (key == "SCRIPTS") view->scripts = std::stoi(rest);
    if (key == "RUNNING") view->running_animations = std::stoi(rest);
    if (key == "WIDTH") {
      const std::size_t gap = rest.find(' ');
      view->scroll_width = std::stoi(rest.substr(0, gap));
      view->view_width = std::stoi(rest.substr(gap + 1));
    }
    if (key == "COPY") view->copied_rows.push_back(rest);
    if (key == "ROW") view->rows.push_back(rest);
    if (key == "COLOURS") {
      std::vector<std::string> cells;
      std::istringstream items(rest);
      for (std::string item; std::getline(items, item, ';');) {
        cells.push_back(item);
      }
      view->colours.push_back(cells);
    }
  }
  return true;
}

std::string RowOf(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    AppendUtf8(Cp437ToUnicode(screen.At(column, row).ch), &text);
  }
  return text;
}

// "fg/bg/animation/fg a blink later" as the cell's attribute asks for. The
// palette is written out here again, as the display's own.
std::string ExpectedColours(uint8_t attr) {
  static const char* const kVga[16] = {
      "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
      "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
  const std::string fg = kVga[attr & 0x0F];
  const std::string bg = kVga[(attr >> 4) & 0x07];
  const bool blink = (attr & 0x80) != 0;
  return fg + "/" + bg + "/" + (blink ? "blink" : "none") + "/" +
         (blink ? "none" : fg);
}

// The browser shows every cell of `screen` with its glyph and colours, and
// copies the rows as they are.
void ExpectCellsOf(const BrowserView& view, const TextScreen& screen) {
  ASSERT_EQ(view.rows.size(), static_cast<std::size_t>(kScreenRows));
  ASSERT_EQ(view.copied_rows.size(), static_cast<std::size_t>(kScreenRows));
  ASSERT_EQ(view.colours.size(), static_cast<std::size_t>(kScreenRows));
  int blinking = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(view.rows[row - 1], RowOf(screen, row)) << "row " << row;
    EXPECT_EQ(view.copied_rows[row - 1], RowOf(screen, row)) << "row " << row;
    ASSERT_EQ(view.colours[row - 1].size(),
              static_cast<std::size_t>(kScreenColumns))
        << "row " << row;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const uint8_t attr = screen.At(column, row).attr;
      blinking += (attr & 0x80) != 0;
      ASSERT_EQ(view.colours[row - 1][column - 1], ExpectedColours(attr))
          << "at " << column << "," << row << ", attribute " << int{attr};
    }
  }
  // Each run of blinking cells is one span with its own animation.
  if (blinking > 0) {
    EXPECT_GT(view.running_animations, 0);
  } else {
    EXPECT_EQ(view.running_animations, 0);
  }
}

TEST(BulletinPageBrowserTest, ChromiumShowsTheScreenCellByCell) {
  if (!Installed("chromium") || !Installed("chromedriver")) {
    GTEST_SKIP() << "headless Chromium (chromium, chromium-driver) is not "
                    "installed; make deps installs it";
  }
  // Pictures of the pages as Chromium drew them stay in the build tree.
  const std::filesystem::path artefacts =
      std::filesystem::path(TRWK_BUILD_DIR) / "artefacts";
  std::filesystem::create_directories(artefacts);
  const testing::TempTree tree;
  const std::vector<std::pair<std::string, TextScreen>> screens = {
      {"report", testing::SampleReportScreen()},
      {"attributes", testing::AllAttributesScreen()},
  };
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    tree.Write(name + ".html", EncodeScreenToHtml(screen, kRunDate));
    const std::filesystem::path shot =
        artefacts / ("bulletin_page_" + name + ".png");
    BrowserView view;
    ASSERT_TRUE(ReadInBrowser(tree.Path(name + ".html"), shot, &view));
    EXPECT_EQ(view.title,
              "Tarnowick: connect speeds and file requests, "
              "1993-07-06");
    EXPECT_EQ(view.scripts, 0);
    EXPECT_TRUE(std::filesystem::file_size(shot) > 0);
    ExpectCellsOf(view, screen);
  }
}

// The page around the screen on a phone 420 pixels wide: the screen
// scaled to the width, no sideways scroll even with long names in the
// tables, the cells as they are; on a wide window the same cells.
TEST(BulletinPageBrowserTest, ChromiumFitsThePageToAPhone) {
  if (!Installed("chromium") || !Installed("chromedriver")) {
    GTEST_SKIP() << "headless Chromium (chromium, chromium-driver) is not "
                    "installed; make deps installs it";
  }
  const std::filesystem::path artefacts =
      std::filesystem::path(TRWK_BUILD_DIR) / "artefacts";
  std::filesystem::create_directories(artefacts);
  const testing::TempTree tree;
  const std::string long_name(60, 'W');
  const PageSurroundings around = {
      "C:\\MAIL\\LOGS\\DBRIDGE.LOG",
      LogPeriod{"07/05 00:00:00", "07/11 23:22:34"},
      RequestSummary{
          3,
          {{long_name + ".ZIP", 2}, {"<script>alert(1)</script>", 1}},
          {{"\" onload=\"x", "1:234/5", 2}, {"\xc9\xcd\xbb Box", "2:3/4", 1}}}};
  const TextScreen screen = testing::SampleReportScreen();
  tree.Write("page.html", EncodeBulletinPage(screen, kRunDate, around));
  for (const int width : {420, 0}) {
    SCOPED_TRACE(width);
    BrowserView view;
    ASSERT_TRUE(ReadInBrowser(
        tree.Path("page.html"),
        artefacts / ("bulletin_page_width_" + std::to_string(width) + ".png"),
        &view, width));
    if (width > 0) {
      EXPECT_EQ(view.view_width, width);
    }
    EXPECT_GT(view.view_width, 0);
    EXPECT_LE(view.scroll_width, view.view_width) << "a sideways scroll";
    EXPECT_EQ(view.scripts, 0);
    ExpectCellsOf(view, screen);
  }
}

}  // namespace
}  // namespace trwk
