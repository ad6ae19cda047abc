#include "report/bulletin_page.h"

#include <cstdint>
#include <cstdio>

#include "base/cp437.h"
#include "base/run_end.h"
#include "ports/whole_file.h"

namespace trwk {

const std::array<std::string_view, 16> kDosColourCss = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
    "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
    "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

namespace {

constexpr uint8_t kForegroundBits = 0x0F;
constexpr uint8_t kBackgroundBits = 0x70;
constexpr uint8_t kBlinkBit = 0x80;

// Fonts whose box and block glyphs fill the whole cell, so that lines and
// bars drawn with them join; the line height is the font's own for the same
// reason.
constexpr std::string_view kFontStack =
    "\"DejaVu Sans Mono\", \"Liberation Mono\", \"Cascadia Mono\", Consolas, "
    "\"Courier New\", monospace";

// A blinking cell shows its character half the time and only its
// background the other half.
constexpr std::string_view kBlinkCss =
    ".k{animation:blink 1s step-end infinite}\n"
    "@keyframes blink{50%{color:transparent}}\n";

void AppendStyle(std::string* out) {
  *out += "<style>\n";
  *out += "body{background:#000000;margin:1em}\n";
  *out += "pre{margin:0;display:inline-block;font-family:";
  *out += kFontStack;
  *out +=
      ";font-size:16px;letter-spacing:0;font-variant-ligatures:none;"
      "font-kerning:none}\n";
  for (int colour = 0; colour < 16; ++colour) {
    char rule[64];
    std::snprintf(rule, sizeof rule, ".f%d{color:%s}\n", colour,
                  kDosColourCss[colour].data());
    *out += rule;
  }
  for (int colour = 0; colour < 8; ++colour) {
    char rule[64];
    std::snprintf(rule, sizeof rule, ".b%d{background:%s}\n", colour,
                  kDosColourCss[colour].data());
    *out += rule;
  }
  *out += kBlinkCss;
  *out += "</style>\n";
}

void AppendSpanStart(uint8_t attr, std::string* out) {
  char start[40];
  std::snprintf(start, sizeof start, "<span class=\"f%d b%d%s\">",
                attr & kForegroundBits, (attr & kBackgroundBits) >> 4,
                (attr & kBlinkBit) != 0 ? " k" : "");
  *out += start;
}

void AppendCellText(uint8_t ch, std::string* out) {
  switch (ch) {
    case '<':
      *out += "&lt;";
      break;
    case '>':
      *out += "&gt;";
      break;
    case '&':
      *out += "&amp;";
      break;
    default:
      *out += Cp437Utf8(ch);
  }
}

}  // namespace

std::string EncodeScreenToHtml(const TextScreen& screen, const DateTime& date) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  std::string out;
  out.reserve(64 * 1024);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>Tarnowick: connect speeds and file requests, ";
  out += day;
  out += "</title>\n";
  AppendStyle(&out);
  out += "</head>\n<body>\n<pre>";
  // One span per run of cells in one attribute, closed at each row's end so
  // that the rows are plain lines of the text.
  for (int row = 1; row <= kScreenRows; ++row) {
    int open_attr = -1;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      if (cell.attr != open_attr) {
        if (open_attr >= 0) out += "</span>";
        AppendSpanStart(cell.attr, &out);
        open_attr = cell.attr;
      }
      AppendCellText(cell.ch, &out);
    }
    out += "</span>";
    if (row < kScreenRows) out += '\n';
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

void ExportScreenToHtml(const TextScreen& screen, const DateTime& date,
                        FileSystem& files, std::string_view file_name) {
  WriteWholeFile(files, file_name, EncodeScreenToHtml(screen, date),
                 WholeFilePlacesOf(place::kPageFile));
}

}  // namespace trwk
