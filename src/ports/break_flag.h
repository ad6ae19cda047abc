#ifndef TARNOWICK_PORTS_BREAK_FLAG_H_
#define TARNOWICK_PORTS_BREAK_FLAG_H_

#include <atomic>

namespace trwk {

// Set when the user presses Ctrl-Break or Ctrl-C (from a key, or from a
// signal handler). The next console read or write acts on it.
class BreakFlag {
 public:
  void Set() { set_.store(true, std::memory_order_relaxed); }
  void Clear() { set_.store(false, std::memory_order_relaxed); }
  bool IsSet() const { return set_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> set_{false};
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_BREAK_FLAG_H_
