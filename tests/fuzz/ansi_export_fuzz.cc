// The ANSI export of any screen: 2000 cells, character and attribute bytes
// taken in turn from the input (repeated as often as needed).
//
// The characters are kept to those an ANSI display shows as glyphs: the
// export writes every character byte as it is, so a screen cell holding a
// control byte the display acts on (BEL, BS, TAB, LF, CR, SUB, ESC) cannot
// come back; the report screen holds none.
//
// Properties:
//  - an ANSI display (the independent reader of the report tests) shows
//    exactly the screen, cell for cell, and is left in light grey on black;
//  - the file's lines: none longer than 70 characters before its line end,
//    each but the first begins by restoring the cursor position and each
//    but the last ends by saving it; the last has no line end and at most
//    77 characters;
//  - a colour change is sent exactly where a cell's attribute differs from
//    the cell before it, and none is longer than 12 characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "fuzz/fuzz_check.h"
#include "report/ansi_export.h"
#include "report/ansi_reader.h"

namespace {

using trwk::testing::AnsiReader;

constexpr std::string_view kOpening = "\x1b[2J\x1b[0m\x1b[";
constexpr std::string_view kSave = "\x1b[s";
constexpr std::string_view kRestore = "\x1b[u";
constexpr std::string_view kClosing = "\x1b[0;37;40m";

// A byte the display shows as a glyph.
uint8_t Glyph(uint8_t ch) {
  switch (ch) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 26:
    case 27:
      return static_cast<uint8_t>(ch ^ 0x40);
    default:
      return ch;
  }
}

void CheckShown(const std::string& bytes, const trwk::TextScreen& screen) {
  const AnsiReader::Page page = AnsiReader::Read(bytes);
  FUZZ_CHECK(page.problem.empty());
  FUZZ_CHECK(page.rows.size() == trwk::kScreenRows);
  for (int row = 1; row <= trwk::kScreenRows; ++row) {
    for (int column = 1; column <= trwk::kScreenColumns; ++column) {
      FUZZ_CHECK(page.rows[static_cast<std::size_t>(row - 1)]
                          [static_cast<std::size_t>(column - 1)] ==
                 screen.At(column, row));
    }
  }
  FUZZ_CHECK(page.final_attr == 0x07);
  FUZZ_CHECK(page.beeps == 0);
}

void CheckLines(std::string_view bytes) {
  FUZZ_CHECK(bytes.substr(0, kOpening.size()) == kOpening);
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string_view line = bytes.substr(start, end - start);
    if (!first) FUZZ_CHECK(line.substr(0, kRestore.size()) == kRestore);
    if (end == std::string_view::npos) {
      FUZZ_CHECK(line.size() <= 77);
      FUZZ_CHECK(line.size() >= kClosing.size() &&
                 line.substr(line.size() - kClosing.size()) == kClosing);
      return;
    }
    FUZZ_CHECK(line.size() <= 70);
    FUZZ_CHECK(line.size() >= kSave.size() &&
               line.substr(line.size() - kSave.size()) == kSave);
    start = end + 2;
  }
}

// The colour changes between the opening and the closing sequence: every
// "ESC [ ... m" there.
void CheckColourChanges(std::string_view bytes,
                        const trwk::TextScreen& screen) {
  int changes = 0;
  const std::size_t opening_end = bytes.find('m', kOpening.size()) + 1;
  const std::size_t closing_start = bytes.size() - kClosing.size();
  for (std::size_t at = bytes.find('\x1b', opening_end); at < closing_start;
       at = bytes.find('\x1b', at + 1)) {
    const std::size_t end = bytes.find_first_of("msu", at);
    FUZZ_CHECK(end != std::string_view::npos);
    if (bytes[end] != 'm') continue;
    FUZZ_CHECK(end + 1 - at <= 12);
    ++changes;
  }
  int want = 0;
  const auto& cells = screen.cells();
  for (std::size_t i = 1; i < cells.size(); ++i) {
    if (cells[i].attr != cells[i - 1].attr) ++want;
  }
  FUZZ_CHECK(changes == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  trwk::TextScreen screen;
  std::size_t next = 0;
  for (trwk::ScreenCell& cell : screen.cells()) {
    cell.ch = Glyph(data[next++ % size]);
    cell.attr = data[next++ % size];
  }
  const std::string bytes = trwk::EncodeScreenToAnsi(screen);
  CheckShown(bytes, screen);
  CheckLines(bytes);
  CheckColourChanges(bytes, screen);
  return 0;
}
