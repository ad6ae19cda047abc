#ifndef TARNOWICK_WIN_WIN_TEXT_H_
#define TARNOWICK_WIN_WIN_TEXT_H_

#include <string>
#include <string_view>

namespace trwk {

// Names and paths between the program's code page 437 and the UTF-16 of
// the Windows API. Bytes below 128 are ASCII; the rest are the glyphs of
// code page 437.
std::wstring WideFromCp437(std::string_view text);

// UTF-16 back to code page 437. A character that code page 437 does not
// have becomes '?', so such a name can be seen but not opened by name.
std::string Cp437FromWide(std::wstring_view text);

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_TEXT_H_
