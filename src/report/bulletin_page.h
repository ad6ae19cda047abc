#ifndef TARNOWICK_REPORT_BULLETIN_PAGE_H_
#define TARNOWICK_REPORT_BULLETIN_PAGE_H_

#include <array>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "ports/clock.h"
#include "ports/file_system.h"

namespace trwk {

// What the page's name adds to the bulletin's by default.
inline constexpr std::string_view kPageSuffix = ".html";

// The sixteen colours of the PC's colour text display, as CSS colours, in
// the display's order (0 black, 1 blue, ... 14 yellow, 15 white).
extern const std::array<std::string_view, 16> kDosColourCss;

// The screen as one self-contained web page: 25 rows of 80 cells as text in
// a monospace font, each cell in its attribute's colours, blinking cells
// blinking; code page 437 shown as Unicode. No script, nothing loaded from
// elsewhere. The title names the report and `date`, the day of the run.
std::string EncodeScreenToHtml(const TextScreen& screen, const DateTime& date);

// Writes EncodeScreenToHtml to `file_name`, replacing any file of that name
// only once the new page is written whole. Failures end the run with the
// run-time error report.
void ExportScreenToHtml(const TextScreen& screen, const DateTime& date,
                        FileSystem& files, std::string_view file_name);

}  // namespace trwk

#endif  // TARNOWICK_REPORT_BULLETIN_PAGE_H_
