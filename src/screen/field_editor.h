#ifndef TARNOWICK_SCREEN_FIELD_EDITOR_H_
#define TARNOWICK_SCREEN_FIELD_EDITOR_H_

#include <string>
#include <string_view>

#include "screen/window_kit.h"

namespace trwk {

// The framed one-line input field behind every typed answer. Draws the
// frame and prompt, edits `value` in a field of `length` cells, and leaves
// the edited text in `value` on Enter (or the mouse's left button), or
// `value` unchanged on Esc (or the right button). Draws only through the
// window kit; CurrentAttr is never changed; the cursor's position and shape
// are given back.
void ReadField(WindowKit& kit, int column, int row, int length,
               std::string_view prompt, int frame_style, std::string* value);

// Draws the frame and prompt; moves column and row to the field's first cell.
void PlacePrompt(WindowKit& kit, int* column, int* row, int frame_style,
                 std::string_view prompt, int length);

// The edit loop at the field's first cell.
void EditField(WindowKit& kit, int column, int row, int length, int fg, int bg,
               std::string* value);

// 500 Hz for 50 ms.
void ErrorTone(Console& console);

}  // namespace trwk

#endif  // TARNOWICK_SCREEN_FIELD_EDITOR_H_
