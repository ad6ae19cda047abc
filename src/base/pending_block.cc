#include "base/pending_block.h"

#include <atomic>
#include <csignal>

namespace trwk {

namespace {

std::atomic<int> g_fd{-1};
std::atomic<const char*> g_data{nullptr};
std::atomic<std::size_t> g_size{0};
std::atomic<bool> g_writing{false};
std::atomic<int> g_put_off{0};  // a signal that came during a write

static_assert(std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "a signal handler reads these");

}  // namespace

void WatchPendingBlock(int fd, const char* data) {
  g_size.store(0);
  g_data.store(data);
  g_fd.store(fd);
}

void UnwatchPendingBlock() {
  g_fd.store(-1);
  g_data.store(nullptr);
  g_size.store(0);
}

// Once per record: a release store (a plain store on x86) is enough for the
// handler to see the bytes before the size that covers them.
void SetPendingBlockSize(std::size_t size) {
  g_size.store(size, std::memory_order_release);
}

void BeginPendingBlockWrite() { g_writing.store(true); }

void EndPendingBlockWrite() {
  g_writing.store(false);
  if (const int signal = g_put_off.exchange(0); signal != 0) {
    std::raise(signal);
  }
}

bool PendingBlockWriteUnderway() { return g_writing.load(); }

bool TakePendingBlock(int signal, PendingBlock* block) {
  if (g_writing.load()) {
    g_put_off.store(signal);
    return false;
  }
  block->fd = g_fd.load();
  block->data = g_data.load();
  block->size = g_size.exchange(0);
  return true;
}

}  // namespace trwk
