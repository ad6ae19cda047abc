#include "report/ansi_export.h"

#include "base/colours.h"
#include "base/limits.h"
#include "base/run_end.h"
#include "ports/whole_file.h"
#include "report/ansi_colours.h"

namespace trwk {

namespace {

constexpr std::string_view kSavePosition = "\x1b[s";
constexpr std::string_view kRestorePosition = "\x1b[u";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kClosing = "\x1b[0;37;40m";

// No file line may be longer than this before its line end, "\e[s" included.
constexpr std::size_t kMaxLineLength = 70;

// Comfortably above the largest file: 2000 cells of at most 13 bytes, plus
// at most 8 bytes of line break for every 51 bytes of cells.
constexpr std::size_t kReserve = 32 * 1024;

void AppendOpening(const CellColours& c, std::string* out) {
  *out += "\x1b[2J\x1b[0m\x1b[";
  if (c.bright) *out += "1;";
  if (c.blink) *out += "5;";
  *out += '3';
  *out += AnsiColourDigit(c.foreground);
  *out += ";4";
  *out += AnsiColourDigit(c.background);
  *out += 'm';
}

}  // namespace

std::string EncodeScreenToAnsi(const TextScreen& screen) {
  const auto& cells = screen.cells();
  std::string out;
  out.reserve(kReserve);

  uint8_t previous_attr = cells[0].attr;
  CellColours previous = CellColours::FromAttr(previous_attr);
  AppendOpening(previous, &out);

  // The text not yet ended by a line break is out[line_start, end).
  std::size_t line_start = 0;
  for (const ScreenCell& cell : cells) {
    ColourChangeText change;
    if (cell.attr != previous_attr) {
      const CellColours current = CellColours::FromAttr(cell.attr);
      change = ColourChange(previous, current);
      previous = current;
      previous_attr = cell.attr;
    }
    const std::size_t piece_size = change.size() + 1;
    if (out.size() - line_start + piece_size + kSavePosition.size() >
        kMaxLineLength) {
      // The saved position puts the viewer's cursor back after the line end,
      // so the break does not show in the picture.
      out += kSavePosition;
      out += kLineEnd;
      line_start = out.size();
      out += kRestorePosition;
    }
    out += change.view();
    out += static_cast<char>(cell.ch);
  }
  out += kClosing;
  return out;
}

std::string_view AnsiFileName(std::string_view file_name) {
  return file_name.substr(0, kMaxPathText);
}

std::string ExportScreenToAnsi(const TextScreen& screen, FileSystem& files,
                               std::string_view file_name,
                               const std::function<void()>& check_break) {
  file_name = AnsiFileName(file_name);
  std::string bytes = EncodeScreenToAnsi(screen);
  WriteWholeFile(files, file_name, bytes, WholeFilePlacesOf(place::kAnsiFile),
                 check_break);
  return bytes;
}

}  // namespace trwk
