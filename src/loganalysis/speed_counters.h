#ifndef TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_
#define TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_

#include <array>
#include <cstdint>
#include <string>

namespace trwk {

// Inbound connections per modem speed, always in the order 300, 1200, 2400,
// 9600, 14400, 16800. Kept exact far beyond the 16 bits the old counts had.
inline constexpr int kSpeedCount = 6;
using SpeedCounters = std::array<int64_t, kSpeedCount>;

// What is known of the call the log is describing.
struct CurrentCall {
  std::string stamp;    // at most 14 characters
  std::string name;     // at most 18 characters
  std::string address;  // at most 12 characters
  friend bool operator==(const CurrentCall&, const CurrentCall&) = default;
};

inline void ClearCurrentCall(CurrentCall* call) {
  call->stamp.clear();
  call->name.clear();
  call->address.clear();
}

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SPEED_COUNTERS_H_
