/*
 * Matches names against DOS wildcard patterns and compares names without regard to case, on code
 * page 437 bytes. A DosPattern stores its two fields in capitals once; Matches splits each name
 * the same way and capitalises its characters as it compares them.
 */
#include "dos/dos_pattern.h"

#include <array>
#include <cstdint>
#include <utility>

namespace trwk {

namespace {

// Small and capital letters that code page 437 both has, by code.
constexpr std::pair<uint8_t, uint8_t> kCasePairs[] = {
    {129, 154},  // ü Ü
    {130, 144},  // é É
    {132, 142},  // ä Ä
    {134, 143},  // å Å
    {135, 128},  // ç Ç
    {145, 146},  // æ Æ
    {148, 153},  // ö Ö
    {164, 165},  // ñ Ñ
    {229, 228},  // σ Σ
    {237, 232},  // φ Φ
};

// Built at compile time: each code first maps to itself, then the pairs overwrite the small
// letters. The index is the code less 128, so entry 2 (code 130) holds 144.
constexpr std::array<uint8_t, 128> kUpperHigh = [] {
  std::array<uint8_t, 128> upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) {
    upper[i] = static_cast<uint8_t>(128 + i);
  }
  for (const auto& [small, capital] : kCasePairs) upper[small - 128] = capital;
  return upper;
}();

void SplitAtLastDot(std::string_view text, std::string_view* name,
                    std::string_view* ext) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) {
    *name = text;
    *ext = {};
  } else {
    *name = text.substr(0, dot);
    *ext = text.substr(dot + 1);
  }
}

// The pattern must already be in capitals, because only the text's characters are converted here.
bool FieldMatches(std::string_view pattern, std::string_view text) {
  std::size_t at = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < text.size()) ++at;
      continue;
    }
    if (at == text.size() || DosUpper(text[at]) != p) return false;
    ++at;
  }
  return at == text.size();
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

}  // namespace

char DosUpperHigh(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte < 128 ? c : static_cast<char>(kUpperHigh[byte - 128u]);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

DosPattern::DosPattern(std::string_view pattern) {
  std::string_view name;
  std::string_view ext;
  SplitAtLastDot(pattern, &name, &ext);
  name_ = Upper(name);
  ext_ = Upper(ext);
}

bool DosPattern::Matches(std::string_view name) const {
  std::string_view base;
  std::string_view ext;
  SplitAtLastDot(name, &base, &ext);
  return FieldMatches(ext_, ext) && FieldMatches(name_, base);
}

}  // namespace trwk
