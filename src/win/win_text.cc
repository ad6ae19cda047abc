/*
 * Converts text between the program's byte strings and the wide strings of the Windows API. The
 * code page 437 pair only copies between wchar_t and char16_t and leaves the mapping to
 * dos/host_names.h; the UTF-8 pair asks Windows, once for the size and once for the text.
 */
#include "win/win_text.h"

#include <windows.h>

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

std::string Utf8FromWide(std::wstring_view text) {
  // An empty text must return here, because the Windows call fails for a length of zero. The
  // explicit length passed below keeps a terminator out of the result.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      out.data(), size);
  return out;
}

}  // namespace trwk
