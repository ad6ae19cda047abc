#include "report/bulletin_page.h"

#include <cstdint>
#include <cstdio>
#include <string>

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

// Fits the screen to the window: as wide as the window less the body's
// margins (and a scroll bar) where that is narrower than 80 cells at 16
// pixels. A cell is about 0.6 of the font's size wide, so 80 cells take 48
// times the size and a little more.
constexpr std::string_view kFittingCss =
    "main{display:flex;flex-direction:column;align-items:center}\n"
    "pre{font-size:min(16px,calc((100vw - 4em) / 49))}\n"
    "p,table{color:#aaaaaa;font-family:sans-serif;font-size:14px;"
    "max-width:100%;overflow-wrap:anywhere}\n"
    "p{margin:0.75em 0 0;text-align:center}\n"
    "table{border-collapse:collapse;margin-top:1em}\n"
    "caption{color:#ffffff;padding-bottom:0.25em}\n"
    "th,td{padding:0.1em 0.6em;text-align:left;"
    "border-bottom:1px solid #555555}\n"
    "td.n{text-align:right}\n";

// A text from the log (code page 437) as text of the page: every
// character that could open markup or end an attribute written as a
// reference.
void AppendText(std::string_view cp437, std::string* out) {
  for (const char ch : cp437) {
    switch (ch) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      case '\'':
        *out += "&#39;";
        break;
      default:
        *out += Cp437Utf8(static_cast<uint8_t>(ch));
    }
  }
}

std::string DayText(const DateTime& date) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  return day;
}

void AppendHead(const DateTime& date, bool fitting, std::string* out) {
  *out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  if (fitting) {
    *out +=
        "<meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\">\n";
  }
  *out += "<title>Tarnowick: connect speeds and file requests, ";
  *out += DayText(date);
  *out += "</title>\n";
  AppendStyle(out);
  if (fitting) {
    // After the screen's own rules, which it overrides where they meet.
    out->insert(out->size() - std::string_view("</style>\n").size(),
                kFittingCss);
  }
  *out += "</head>\n<body>\n";
}

// One span per run of cells in one attribute, closed at each row's end so
// that the rows are plain lines of the text.
void AppendScreen(const TextScreen& screen, std::string* out) {
  *out += "<pre>";
  for (int row = 1; row <= kScreenRows; ++row) {
    int open_attr = -1;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      if (cell.attr != open_attr) {
        if (open_attr >= 0) *out += "</span>";
        AppendSpanStart(cell.attr, out);
        open_attr = cell.attr;
      }
      AppendCellText(cell.ch, out);
    }
    *out += "</span>";
    if (row < kScreenRows) *out += '\n';
  }
  *out += "</pre>\n";
}

void AppendCaption(const DateTime& date, const PageSurroundings& around,
                   std::string* out) {
  *out += "<p>Log ";
  AppendText(around.log, out);
  if (around.period) {
    *out += ", lines stamped ";
    AppendText(around.period->first, out);
    *out += " to ";
    AppendText(around.period->last, out);
  } else {
    *out += ", no line stamped";
  }
  *out += "; report of ";
  *out += DayText(date);
  *out += ".</p>\n";
}

// What the page shows for the system of requests made outside any call.
constexpr std::string_view kNoCallerLabel = "(no caller)";

void AppendCount(int64_t count, std::string* out) {
  *out += "<td class=\"n\">";
  *out += std::to_string(count);
  *out += "</td>";
}

void AppendRequestTables(const RequestSummary& requests, std::string* out) {
  *out +=
      "<table>\n<caption>Most requested files</caption>\n"
      "<tr><th>File</th><th>Requests</th></tr>\n";
  for (const RequestedFile& file : requests.files) {
    *out += "<tr><td>";
    AppendText(file.name, out);
    *out += "</td>";
    AppendCount(file.count, out);
    *out += "</tr>\n";
  }
  *out +=
      "</table>\n<table>\n<caption>Systems that requested most</caption>\n"
      "<tr><th>System</th><th>Address</th><th>Requests</th></tr>\n";
  for (const RequestingSystem& system : requests.systems) {
    *out += "<tr><td>";
    // Requests made outside any call have neither a name nor an address.
    if (system.name.empty() && system.address.empty()) {
      *out += kNoCallerLabel;
    }
    AppendText(system.name, out);
    *out += "</td><td>";
    AppendText(system.address, out);
    *out += "</td>";
    AppendCount(system.count, out);
    *out += "</tr>\n";
  }
  *out += "</table>\n";
}

}  // namespace

std::string EncodeScreenToHtml(const TextScreen& screen, const DateTime& date) {
  std::string out;
  out.reserve(64 * 1024);
  AppendHead(date, /*fitting=*/false, &out);
  AppendScreen(screen, &out);
  out += "</body>\n</html>\n";
  return out;
}

std::string EncodeBulletinPage(const TextScreen& screen, const DateTime& date,
                               const PageSurroundings& around) {
  std::string out;
  out.reserve(64 * 1024);
  AppendHead(date, /*fitting=*/true, &out);
  out += "<main>\n";
  AppendScreen(screen, &out);
  AppendCaption(date, around, &out);
  if (around.requests && around.requests->records > 0) {
    AppendRequestTables(*around.requests, &out);
  } else if (around.requests) {
    out += "<p>No file requests.</p>\n";
  }
  out += "</main>\n</body>\n</html>\n";
  return out;
}

void ExportScreenToHtml(const TextScreen& screen, const DateTime& date,
                        FileSystem& files, std::string_view file_name) {
  WriteWholeFile(files, file_name, EncodeScreenToHtml(screen, date),
                 WholeFilePlacesOf(place::kPageFile));
}

void ExportBulletinPage(const TextScreen& screen, const DateTime& date,
                        const PageSurroundings& around, FileSystem& files,
                        std::string_view file_name,
                        const std::function<void()>& check_break) {
  WriteWholeFile(files, file_name, EncodeBulletinPage(screen, date, around),
                 WholeFilePlacesOf(place::kPageFile), check_break);
}

}  // namespace trwk
