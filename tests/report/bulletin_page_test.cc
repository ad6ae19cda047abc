#include "report/bulletin_page.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "report/report_samples.h"

namespace trwk {
namespace {

constexpr DateTime kRunDate = {2026, 3, 9, 1, 4, 30, 0, 0};

// One cell as the page gives it: its text and the classes around it.
struct PageCell {
  std::string text;     // UTF-8, entities resolved
  std::string classes;  // of the innermost span
};

// Reads the cells out of the page's <pre>, row by row: a reader that knows
// only what the page may hold there (spans with a class, text, the three
// entities, line ends).
std::vector<std::vector<PageCell>> ReadCells(const std::string& page) {
  const std::size_t begin = page.find("<pre>");
  const std::size_t end = page.find("</pre>");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  std::vector<std::vector<PageCell>> rows(1);
  std::vector<std::string> open;
  for (std::size_t i = begin + 5; i < end;) {
    if (page.compare(i, 13, "<span class=\"") == 0) {
      const std::size_t close = page.find("\">", i);
      open.push_back(page.substr(i + 13, close - i - 13));
      i = close + 2;
    } else if (page.compare(i, 7, "</span>") == 0) {
      EXPECT_FALSE(open.empty());
      if (!open.empty()) open.pop_back();
      i += 7;
    } else if (page[i] == '\n') {
      EXPECT_TRUE(open.empty()) << "a span goes on past a row's end";
      rows.emplace_back();
      ++i;
    } else {
      PageCell cell;
      cell.classes = open.empty() ? "" : open.back();
      if (page[i] == '&') {
        const std::size_t semi = page.find(';', i);
        const std::string entity = page.substr(i, semi - i + 1);
        if (entity == "&lt;")
          cell.text = "<";
        else if (entity == "&gt;")
          cell.text = ">";
        else if (entity == "&amp;")
          cell.text = "&";
        else
          ADD_FAILURE() << "unexpected entity " << entity;
        i = semi + 1;
      } else {
        EXPECT_NE(page[i], '<') << "unexpected markup at " << i;
        // One UTF-8 character.
        const auto lead = static_cast<unsigned char>(page[i]);
        const std::size_t size = lead < 0x80   ? 1
                                 : lead < 0xE0 ? 2
                                 : lead < 0xF0 ? 3
                                               : 4;
        cell.text = page.substr(i, size);
        i += size;
      }
      rows.back().push_back(cell);
    }
  }
  return rows;
}

std::string ClassesOf(uint8_t attr) {
  std::string classes = "f" + std::to_string(attr & 0x0F) + " b" +
                        std::to_string((attr >> 4) & 0x07);
  if (attr & 0x80) classes += " k";
  return classes;
}

// Every cell of the screen is on the page in its place, with its glyph and
// its colours; every one of the 256 characters and attributes is tried.
TEST(EncodeScreenToHtmlTest, EveryCellInItsPlaceWithGlyphAndColours) {
  std::vector<std::pair<const char*, TextScreen>> screens = {
      {"report", testing::SampleReportScreen()},
      {"attributes", testing::AllAttributesScreen()},
      {"random", testing::RandomScreen(7, "")},
  };
  TextScreen every_byte;
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    every_byte.cells()[i] = {static_cast<uint8_t>(i % 256),
                             static_cast<uint8_t>((i / 256 * 29 + i) % 256)};
  }
  screens.emplace_back("every byte", every_byte);
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    const auto rows = ReadCells(EncodeScreenToHtml(screen, kRunDate));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kScreenRows));
    for (int row = 1; row <= kScreenRows; ++row) {
      ASSERT_EQ(rows[row - 1].size(), static_cast<std::size_t>(kScreenColumns))
          << "row " << row;
      for (int column = 1; column <= kScreenColumns; ++column) {
        const ScreenCell& cell = screen.At(column, row);
        const PageCell& got = rows[row - 1][column - 1];
        std::string want;
        AppendUtf8(Cp437ToUnicode(cell.ch), &want);
        ASSERT_EQ(got.text, want) << "at " << column << "," << row;
        ASSERT_EQ(got.classes, ClassesOf(cell.attr))
            << "at " << column << "," << row;
      }
    }
  }
}

TEST(EncodeScreenToHtmlTest, SelfContainedWithTitleAndDate) {
  const std::string page =
      EncodeScreenToHtml(testing::SampleReportScreen(), kRunDate);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>Tarnowick: connect speeds and file requests, "
                      "2026-03-09</title>"),
            std::string::npos);
  // Nothing that runs or is fetched.
  for (std::string_view banned :
       {"<script", "<link", "<img", "<iframe", "url(", "@import",
        "src=", "href=", "http:", "https:", "javascript:"}) {
    EXPECT_EQ(page.find(banned), std::string::npos) << banned;
  }
  // No attribute but the language, the character set and the classes (so
  // no event handler either).
  auto count = [&page](std::string_view text) {
    int n = 0;
    for (std::size_t i = page.find(text); i != std::string::npos;
         i = page.find(text, i + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("=\""), count(" class=\"") + 2);
}

// The palette and the blink rule are those of the PC's colour display.
TEST(EncodeScreenToHtmlTest, StyleHasTheSixteenColoursAndBlink) {
  const std::string page = EncodeScreenToHtml(TextScreen{}, kRunDate);
  const char* const kVga[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa",
                                "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
                                "#555555", "#5555ff", "#55ff55", "#55ffff",
                                "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_NE(page.find(".f" + std::to_string(colour) +
                        "{color:" + kVga[colour] + "}"),
              std::string::npos)
        << colour;
    if (colour < 8) {
      EXPECT_NE(page.find(".b" + std::to_string(colour) +
                          "{background:" + kVga[colour] + "}"),
                std::string::npos)
          << colour;
    }
  }
  EXPECT_NE(page.find(".k{animation:blink"), std::string::npos);
  EXPECT_NE(page.find("monospace"), std::string::npos);
}

}  // namespace
}  // namespace trwk
