/*
 * Converts file names between code page 437 and the host's UTF-8 or UTF-16. Going to the host,
 * each byte has one character; coming back, whatever the code page lacks becomes kNoDosForm, so
 * different host names can end up with the same DOS form. DosFormMeans compares names in that
 * form, and NamesakeWords words the failure when one form stands for several names.
 */
#include "dos/host_names.h"

#include "base/cp437.h"
#include "dos/dos_error_names.h"

namespace trwk {

namespace {

// The code point of the UTF-8 character at the start of `text`, and its
// length; -1 when no well-formed character starts there.
int32_t DecodeUtf8(std::string_view text, std::size_t* length) {
  // The text must not be empty. On failure *length is left as the caller set it.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t follow;
  char32_t cp;
  char32_t least;  // below this, the form is overlong
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    cp = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    cp = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    cp = lead & 0x07u;
    least = 0x10000;
  } else {
    return -1;
  }
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (text.size() <= follow) return -1;
  for (std::size_t i = 1; i <= follow; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return -1;
    // Each following byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29 gives
    // 0xE9, é.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return -1;
  }
  *length = follow + 1;
  return static_cast<int32_t>(cp);
}

}  // namespace

std::string HostNameFromDos(std::string_view dos_name) {
  if (IsAscii(dos_name)) return std::string(dos_name);
  std::string host;
  host.reserve(dos_name.size() * 2);
  for (char c : dos_name) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      host += c;
    } else {
      host += Cp437Utf8(byte);
    }
  }
  return host;
}

std::string DosNameFromHost(std::string_view host_name) {
  if (IsAscii(host_name)) return std::string(host_name);
  std::string dos;
  dos.reserve(host_name.size());
  for (std::size_t at = 0; at < host_name.size();) {
    const auto byte = static_cast<uint8_t>(host_name[at]);
    if (byte < 0x80) {
      dos += host_name[at++];
      continue;
    }
    // Stays 1 when decoding fails, so the loop moves on by one byte and each malformed byte gets
    // its own mark. A well-formed character without a DOS form is skipped whole and gets a single
    // mark.
    std::size_t length = 1;
    const int32_t cp = DecodeUtf8(host_name.substr(at), &length);
    const int mapped =
        cp < 0 ? -1 : UnicodeToCp437High(static_cast<char32_t>(cp));
    dos += static_cast<char>(mapped < 0 ? kNoDosForm : mapped);
    at += length;
  }
  return dos;
}

std::u16string Utf16NameFromDos(std::string_view dos_name) {
  std::u16string host;
  host.reserve(dos_name.size());
  for (char c : dos_name) {
    const auto byte = static_cast<uint8_t>(c);
    // Every glyph of code page 437 lies in the Basic Multilingual Plane.
    host.push_back(byte < 0x80 ? static_cast<char16_t>(byte)
                               : static_cast<char16_t>(Cp437ToUnicode(byte)));
  }
  return host;
}

std::string DosNameFromUtf16(std::u16string_view host_name) {
  std::string dos;
  dos.reserve(host_name.size());
  for (std::size_t i = 0; i < host_name.size(); ++i) {
    char32_t cp = host_name[i];
    if (cp < 0x80) {
      dos += static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < host_name.size() &&
        host_name[i + 1] >= 0xDC00 && host_name[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
      // over the second unit keeps it from being marked again.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (host_name[i + 1] - 0xDC00u);
      ++i;
    }
    // A value still in the surrogate range here had no partner, so it is no character and is not
    // looked up.
    const int mapped =
        cp >= 0xD800 && cp < 0xE000 ? -1 : UnicodeToCp437High(cp);
    dos += static_cast<char>(mapped < 0 ? kNoDosForm : mapped);
  }
  return dos;
}

// The host name must already be in its DOS form, since the comparison folds case by code page 437
// bytes.
bool DosFormMeans(std::string_view host_dos_form, std::string_view name) {
  return SameNameIgnoringCase(host_dos_form, name);
}

std::string NamesakeWords(std::string_view shown) {
  return DosErrorWords(dos_error::kPathNotFound) + ": " + std::string(shown) +
         " stands for more than one name";
}

}  // namespace trwk
