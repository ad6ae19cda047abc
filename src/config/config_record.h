#ifndef TARNOWICK_CONFIG_CONFIG_RECORD_H_
#define TARNOWICK_CONFIG_CONFIG_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trwk {

// The user's four settings: one 45-byte record, the same bytes in memory and
// in TRWK.CFG. Each text is a length byte and its character bytes; bytes
// behind a text's length are kept as they are (zeros in a fresh record,
// leftovers of a longer earlier value in a changed one).
//
//   offset 0  LogName   length 0..8,  8 characters
//   offset 9  GraphChar 16-bit signed, low byte first
//   offset 11 AnsiFile  length 0..12, 12 characters
//   offset 24 AnsiPath  length 0..20, 20 characters
class ConfigRecord {
 public:
  static constexpr std::size_t kSize = 45;
  static constexpr std::size_t kLogNameOffset = 0;
  static constexpr std::size_t kLogNameCapacity = 8;
  static constexpr std::size_t kGraphCharOffset = 9;
  static constexpr std::size_t kAnsiFileOffset = 11;
  static constexpr std::size_t kAnsiFileCapacity = 12;
  static constexpr std::size_t kAnsiPathOffset = 24;
  static constexpr std::size_t kAnsiPathCapacity = 20;

  std::string LogName() const { return Text(kLogNameOffset, kLogNameCapacity); }
  void SetLogName(std::string_view text) {
    SetText(kLogNameOffset, kLogNameCapacity, text);
  }
  std::string AnsiFile() const {
    return Text(kAnsiFileOffset, kAnsiFileCapacity);
  }
  void SetAnsiFile(std::string_view text) {
    SetText(kAnsiFileOffset, kAnsiFileCapacity, text);
  }
  std::string AnsiPath() const {
    return Text(kAnsiPathOffset, kAnsiPathCapacity);
  }
  void SetAnsiPath(std::string_view text) {
    SetText(kAnsiPathOffset, kAnsiPathCapacity, text);
  }
  int16_t GraphChar() const {
    return static_cast<int16_t>(bytes_[kGraphCharOffset] |
                                (bytes_[kGraphCharOffset + 1] << 8));
  }
  void SetGraphChar(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    bytes_[kGraphCharOffset] = static_cast<uint8_t>(v & 0xFF);
    bytes_[kGraphCharOffset + 1] = static_cast<uint8_t>(v >> 8);
  }

  // The raw image, as stored in TRWK.CFG.
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }
  // False for an image that no run writes: a stored length beyond its
  // field, a control byte in a text, or no log name or no bulletin name
  // (an empty answer takes the default, so a run never stores either
  // empty; a file of zeros has both so). Such a TRWK.CFG is not the record.
  bool LooksWritten() const {
    if (overlong_ || LogName().empty() || AnsiFile().empty()) return false;
    for (const std::string& text : {LogName(), AnsiFile(), AnsiPath()}) {
      for (const char c : text) {
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return false;
      }
    }
    return true;
  }

  // Takes a stored image; a length byte beyond its field's capacity is
  // clamped to the capacity.
  void SetBytes(const std::array<uint8_t, kSize>& image) {
    bytes_ = image;
    overlong_ = bytes_[kLogNameOffset] > kLogNameCapacity ||
                bytes_[kAnsiFileOffset] > kAnsiFileCapacity ||
                bytes_[kAnsiPathOffset] > kAnsiPathCapacity;
    Clamp(kLogNameOffset, kLogNameCapacity);
    Clamp(kAnsiFileOffset, kAnsiFileCapacity);
    Clamp(kAnsiPathOffset, kAnsiPathCapacity);
  }

 private:
  std::string Text(std::size_t offset, std::size_t capacity) const {
    std::size_t length = bytes_[offset];
    if (length > capacity) length = capacity;
    return std::string(reinterpret_cast<const char*>(&bytes_[offset + 1]),
                       length);
  }
  void SetText(std::size_t offset, std::size_t capacity,
               std::string_view text) {
    if (text.size() > capacity) text = text.substr(0, capacity);
    bytes_[offset] = static_cast<uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes_[offset + 1 + i] = static_cast<uint8_t>(text[i]);
    }
  }
  void Clamp(std::size_t offset, std::size_t capacity) {
    if (bytes_[offset] > capacity) {
      bytes_[offset] = static_cast<uint8_t>(capacity);
    }
  }

  std::array<uint8_t, kSize> bytes_{};
  bool overlong_ = false;  // a stored length was beyond its field
};

// The whole number a typed graph-character answer spells (blanks, a sign,
// "$" and hex digits or decimal digits, reduced to 16 bits), or -1.
int16_t ParseGraphChar(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_CONFIG_CONFIG_RECORD_H_
