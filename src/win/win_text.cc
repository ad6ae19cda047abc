#include "win/win_text.h"

#include "dos/host_names.h"

namespace trwk {

// wchar_t is UTF-16 on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideFromCp437(std::string_view text) {
  const std::u16string host = Utf16NameFromDos(text);
  return std::wstring(host.begin(), host.end());
}

std::string Cp437FromWide(std::wstring_view text) {
  const std::u16string host(text.begin(), text.end());
  return DosNameFromUtf16(host);
}

}  // namespace trwk
