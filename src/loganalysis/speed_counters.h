#ifndef TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_
#define TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace trwk {

// Inbound connections per modem speed, always in the order of kSpeedBauds.
// Kept exact far beyond the 16 bits the old counts had.
inline constexpr int kSpeedCount = 6;
using SpeedCounters = std::array<int64_t, kSpeedCount>;

// The modem speeds, in counter order.
inline constexpr std::array<int, kSpeedCount> kSpeedBauds = {
    300, 1200, 2400, 9600, 14400, 16800};

// A text of at most `capacity` characters (a longer one is cut there), kept
// in place: the call's fields change on many lines of a busy log, and a copy
// of a few bytes costs less than a string's bookkeeping.
template <std::size_t capacity>
class CallText {
 public:
  static_assert(capacity < 256);
  CallText() = default;
  template <class Text>
  requires std::convertible_to<const Text&, std::string_view> CallText(
      const Text& text) {  // NOLINT: as a string is made from a text
    assign(text);
  }
  void assign(std::string_view text) {
    size_ = static_cast<uint8_t>(std::min(text.size(), capacity));
    if (size_ != 0) std::memcpy(text_, text.data(), size_);
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {text_, size_}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  friend bool operator==(const CallText& a, const CallText& b) {
    return a.view() == b.view();
  }

 private:
  char text_[capacity]{};
  uint8_t size_ = 0;
};

// The longest texts a call keeps of its caller line: the stamp is the
// line's first 14 characters.
inline constexpr std::size_t kCallStampSize = 14;
inline constexpr std::size_t kCallNameSize = 18;
inline constexpr std::size_t kCallAddressSize = 12;

// What is known of the call the log is describing.
struct CurrentCall {
  CallText<kCallStampSize> stamp;
  CallText<kCallNameSize> name;
  CallText<kCallAddressSize> address;
  friend bool operator==(const CurrentCall&, const CurrentCall&) = default;
};

inline void ClearCurrentCall(CurrentCall* call) {
  call->stamp.clear();
  call->name.clear();
  call->address.clear();
}

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_
