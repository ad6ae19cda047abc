#ifndef TARNOWICK_REPORT_BULLETIN_PICTURE_H_
#define TARNOWICK_REPORT_BULLETIN_PICTURE_H_

#include <functional>
#include <string_view>

#include "ports/ansi_painter.h"
#include "ports/file_system.h"

namespace trwk {

// Draws the bulletin's bytes `ansi` as a PNG picture and writes it to
// `file_name`, replacing any file of that name only once the new picture is
// written whole. A picture that cannot be drawn, or written, ends the run
// with the run-time error report and leaves the old file as it was;
// `check_break` as for WriteWholeFile.
void ExportAnsiToPng(std::string_view ansi, AnsiPainter& painter,
                     FileSystem& files, std::string_view file_name,
                     const std::function<void()>& check_break = {});

}  // namespace trwk

#endif  // TARNOWICK_REPORT_BULLETIN_PICTURE_H_
