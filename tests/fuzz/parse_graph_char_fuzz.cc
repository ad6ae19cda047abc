// ParseGraphChar on any text, against a model of the answer's grammar:
//
//   blank* sign? ( "$" hexdigit+ | digit+ )
//
// where a blank is character 32 only and the text must end right after the
// digits. The value is negated after "-" and reduced to its low 16 bits;
// anything else gives -1.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"

namespace {

// The model keeps the whole value modulo 2^16 in a wider type, digit by
// digit, so it never depends on 16-bit wrap-around along the way.
int ModelGraphChar(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return -1;
  int sign = 1;
  if (text[i] == '+' || text[i] == '-') {
    sign = text[i] == '-' ? -1 : 1;
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  const std::string_view digits = text.substr(i);
  if (digits.empty()) return -1;
  uint64_t value = 0;
  for (const char c : digits) {
    uint64_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint64_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint64_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint64_t>(c - 'A' + 10);
    } else {
      return -1;
    }
    value = (value * (hex ? 16 : 10) + digit) % 65536;
  }
  if (sign < 0) value = (65536 - value) % 65536;
  // The low 16 bits as a signed number.
  return value >= 32768 ? static_cast<int>(value) - 65536
                        : static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int got = trwk::ParseGraphChar(text);
  const int want = ModelGraphChar(text);
  if (got != want) std::fprintf(stderr, "got %d, want %d\n", got, want);
  FUZZ_CHECK(got == want);
  return 0;
}
