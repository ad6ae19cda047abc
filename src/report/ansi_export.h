#ifndef TARNOWICK_REPORT_ANSI_EXPORT_H_
#define TARNOWICK_REPORT_ANSI_EXPORT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "ports/file_system.h"

namespace trwk {

// An attribute byte split as the ANSI display sees it.
struct CellColours {
  uint8_t bright = 0;      // bit 3
  uint8_t blink = 0;       // bit 7
  uint8_t foreground = 0;  // bits 0-2
  uint8_t background = 0;  // bits 4-6
  static CellColours FromAttr(uint8_t attr);
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

// The escape sequence that takes an ANSI display from `old` to `now`, or ""
// when they are equal.
std::string AnsiColourChange(const CellColours& old, const CellColours& now);

// The whole ANSI file for a screen, as bytes.
std::string EncodeScreenToAnsi(const TextScreen& screen);

// The name the ANSI file is written under: the first 79 characters of
// `file_name`.
std::string_view AnsiFileName(std::string_view file_name);

// Writes the screen to AnsiFileName(file_name), replacing any file of that
// name, and gives back the bytes written. Failures end the run with the
// run-time error report; `check_break` as for WriteWholeFile.
std::string ExportScreenToAnsi(const TextScreen& screen, FileSystem& files,
                               std::string_view file_name,
                               const std::function<void()>& check_break = {});

}  // namespace trwk

#endif  // TARNOWICK_REPORT_ANSI_EXPORT_H_
