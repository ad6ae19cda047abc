#ifndef TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_
#define TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_

#include <memory>

#include "ports/ansi_painter.h"

namespace trwk {

// Pictures drawn by libansilove with the options the `ansilove` command
// takes by default (the 80x25 PC font, 8 pixels wide, no iCE colours), so
// the picture of a file equals `ansilove FILE`'s, pixel for pixel.
std::unique_ptr<AnsiPainter> CreateAnsilovePainter();

}  // namespace trwk

#endif  // TARNOWICK_PICTURE_ANSILOVE_PAINTER_H_
