#ifndef TARNOWICK_DOS_DOS_PATTERN_H_
#define TARNOWICK_DOS_DOS_PATTERN_H_

#include <string>
#include <string_view>

namespace trwk {

// The capital of a code page 437 letter from 128 up that has one there
// (130 é to 144 É); any other byte as it is.
char DosUpperHigh(char c);

// The letters a to z, and those code page 437 letters whose capital it
// also holds, have a case.
inline char DosUpper(char c) {
  if ((static_cast<unsigned char>(c) & 0x80) != 0) return DosUpperHigh(c);
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A find-first name pattern, matched the DOS way against whole host names.
//
// Pattern and name are each split at their last "." into a name field and
// an extension field (no "." means an empty extension), and the fields are
// matched separately, without regard to case:
//  - "?" matches any one character, or nothing once the name's field has
//    ended (DOS pads its fields with blanks, which "?" matches);
//  - "*" matches the rest of the field, whatever follows it in the pattern;
//  - any other character matches itself.
// So "*.*" matches every name, "DB*.LOG" matches "dbridge.log", and
// "DBRIDGE.LOG" does not match "dbridge.log.old": long names never match by
// being cut to 8.3.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);

  bool Matches(std::string_view name) const;

 private:
  std::string name_;  // upper case
  std::string ext_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOS_DOS_PATTERN_H_
