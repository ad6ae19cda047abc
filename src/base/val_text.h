#ifndef TARNOWICK_BASE_VAL_TEXT_H_
#define TARNOWICK_BASE_VAL_TEXT_H_

#include <cstddef>
#include <string_view>

namespace trwk {

// A text split the way the old runtime's Val reads a number: leading
// blanks, an optional sign, then "$" and hexadecimal digits or decimal
// digits. What the digits are worth, and what a bad text gives, is up to
// each reader.
struct ValText {
  bool negative = false;
  int base = 10;
  std::string_view digits;  // everything after the sign and "$"
};

// Splits `text`; false when nothing follows the sign or "$".
inline bool SplitValText(std::string_view text, ValText* val) {
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && text[i] == ' ') ++i;
  val->negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    val->negative = text[i] == '-';
    ++i;
  }
  val->base = 10;
  if (i < size && text[i] == '$') {
    val->base = 16;
    ++i;
  }
  val->digits = text.substr(i);
  return !val->digits.empty();
}

// Whether a text that begins with `ch` can be read as a number at all:
// only a blank, a sign, "$" or a digit can begin one.
inline bool MayBeginValText(char ch) {
  return ch == ' ' || ch == '+' || ch == '-' || ch == '$' ||
         (ch >= '0' && ch <= '9');
}

// The value of digit `ch` in `base` (10 or 16), or -1.
inline int ValDigit(char ch, int base) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (base == 16) {
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  }
  return -1;
}

}  // namespace trwk

#endif  // TARNOWICK_BASE_VAL_TEXT_H_
