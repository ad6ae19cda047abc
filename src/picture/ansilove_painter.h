#ifndef TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_
#define TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_

#include <memory>
#include <string>

#include "ports/ansi_painter.h"

namespace trwk {

// The shared library that draws the pictures.
inline constexpr char kAnsiloveLibrary[] = "libansilove.so.1";

// Pictures drawn by libansilove with the options the `ansilove` command
// takes by default (the 80x25 PC font, 8 pixels wide, no iCE colours), so
// the picture of a file equals `ansilove FILE`'s, pixel for pixel. The
// program is not linked with the library: `library` is opened the first
// time a picture is drawn. When it cannot be, no picture is drawn and
// FailureReason says so.
std::unique_ptr<AnsiPainter> CreateAnsilovePainter(
    std::string library = kAnsiloveLibrary);

}  // namespace trwk

#endif  // TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_
