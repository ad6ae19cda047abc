#ifndef TARNOWICK_WIN_WIN_TEXT_H_
#define TARNOWICK_WIN_WIN_TEXT_H_

#include <string>
#include <string_view>

namespace trwk {

// Names and paths between the program's code page 437 and the UTF-16 of
// the Windows API, by the rule of dos/host_names.h: bytes below 128 are
// ASCII, the rest the glyphs of code page 437; a character that code page
// 437 does not have is kNoDosForm (■), and such a name is still found by
// its DOS form.
std::wstring WideFromCp437(std::string_view text);
std::string Cp437FromWide(std::wstring_view text);

// Windows names and words in UTF-8 and back: how a host path and the
// host's words reach standard error and the JSON report, and how
// DirEntry::host_name carries a name.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_TEXT_H_
