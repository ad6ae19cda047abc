#ifndef TARNOWICK_REPORT_BULLETIN_PAGE_H_
#define TARNOWICK_REPORT_BULLETIN_PAGE_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "report/log_period.h"
#include "report/request_summary.h"

namespace trwk {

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

// What the bulletin's page tells around the screen, from the run.
struct PageSurroundings {
  std::string log;                         // the log read, as DOS names it
  std::optional<LogPeriod> period;         // none: no line of it has a stamp
  std::optional<RequestSummary> requests;  // none: not known
};

// The page of EncodeScreenToHtml made for any window: a viewport, the
// screen scaled down to the window's width where it is narrower (a phone)
// and centred where it is wider, and under it a caption (the log, the
// period its stamps cover, the day of the run) and the tables of the most
// requested files and of the systems that requested most. The screen's
// cells are those of EncodeScreenToHtml. Names from the log are code page
// 437, shown as Unicode, and always as text, never as markup.
std::string EncodeBulletinPage(const TextScreen& screen, const DateTime& date,
                               const PageSurroundings& around);

// Writes EncodeBulletinPage as ExportScreenToHtml writes its page;
// `check_break` as for WriteWholeFile.
void ExportBulletinPage(const TextScreen& screen, const DateTime& date,
                        const PageSurroundings& around, FileSystem& files,
                        std::string_view file_name,
                        const std::function<void()>& check_break = {});

}  // namespace trwk

#endif  // TARNOWICK_REPORT_BULLETIN_PAGE_H_
