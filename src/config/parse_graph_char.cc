#include <cstdint>
#include <string_view>

#include "base/val_text.h"
#include "config/config_record.h"

namespace trwk {

int16_t ParseGraphChar(std::string_view text) {
  ValText val;
  if (!SplitValText(text, &val)) return -1;  // no digit after the sign or "$"
  // Only the low 16 bits survive, so they are all that is kept: a long run
  // of digits cannot overflow.
  uint16_t value = 0;
  for (const char ch : val.digits) {
    const int digit = ValDigit(ch, val.base);
    if (digit < 0) return -1;
    value = static_cast<uint16_t>(value * val.base + digit);
  }
  if (val.negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

}  // namespace trwk
