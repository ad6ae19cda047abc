#include "win/win_text.h"

#include <cstdint>

#include "base/cp437.h"

namespace trwk {

std::wstring WideFromCp437(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    // Every glyph of code page 437 lies in the Basic Multilingual Plane.
    wide.push_back(byte < 128 ? static_cast<wchar_t>(byte)
                              : static_cast<wchar_t>(Cp437ToUnicode(byte)));
  }
  return wide;
}

std::string Cp437FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code_point = static_cast<char16_t>(text[i]);
    if (code_point >= 0xD800 && code_point < 0xDC00 && i + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (code_point < 128) {
      out.push_back(static_cast<char>(code_point));
      continue;
    }
    const int byte = UnicodeToCp437High(code_point);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

}  // namespace trwk
