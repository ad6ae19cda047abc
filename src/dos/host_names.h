#ifndef TARNOWICK_DOS_HOST_NAMES_H_
#define TARNOWICK_DOS_HOST_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/dos_pattern.h"

namespace trwk {

// Names cross between the two sides here and nowhere else: DOS texts (the
// record, the screens, find patterns) are code page 437, host names are
// UTF-8 (POSIX) or UTF-16 (Windows). ASCII is the same on all sides.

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

// The same two for UTF-16 host names. Each character outside code page 437
// (a pair of surrogates is one) and each lone surrogate is one kNoDosForm.
std::u16string Utf16NameFromDos(std::string_view dos_name);
std::string DosNameFromUtf16(std::u16string_view host_name);

// Whether the host name whose DOS spelling is `host_dos_form` is the one
// that the DOS name `name` asks for: the DOS forms are the same apart from
// case. So a name shown with kNoDosForm in it leads back to it.
bool DosFormMeans(std::string_view host_dos_form, std::string_view name);

// The words for a DOS name with kNoDosForm in it that more than one host
// name answers to, which leads to none (path not found), never to a guess:
// "path not found: ■■■■ stands for more than one name". `shown` is the
// name as the host shows its names.
std::string NamesakeWords(std::string_view shown);

}  // namespace trwk

#endif  // TARNOWICK_DOS_HOST_NAMES_H_
