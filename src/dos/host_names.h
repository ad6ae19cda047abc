#ifndef TARNOWICK_DOS_HOST_NAMES_H_
#define TARNOWICK_DOS_HOST_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace trwk {

// Names cross between the two sides here and nowhere else: DOS texts (the
// record, the screens, find patterns) are code page 437, host names are
// UTF-8. ASCII is the same on both sides.

// The glyph (■) that stands for each host character code page 437 has no
// form for, and for each byte of a host name that is not UTF-8. Such a name
// is still found again: the host names are matched by their DOS form.
inline constexpr uint8_t kNoDosForm = 254;

inline bool IsAscii(std::string_view text) {
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
  }
  return true;
}

// The host spelling of a DOS name: bytes 128 to 255 as the UTF-8 of their
// glyphs (130 as "é").
std::string HostNameFromDos(std::string_view dos_name);

// The DOS spelling of a host name ("é" as 130), with kNoDosForm for what
// code page 437 lacks.
std::string DosNameFromHost(std::string_view host_name);

}  // namespace trwk

#endif  // TARNOWICK_DOS_HOST_NAMES_H_
