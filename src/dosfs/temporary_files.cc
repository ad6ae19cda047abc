#include "dosfs/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace trwk {

namespace {

// A few files may be replaced at once; one is, as a rule.
constexpr int kSlots = 8;

struct Slot {
  std::atomic<bool> used{false};
  int dir = AT_FDCWD;
  char path[PATH_MAX] = {};
};

Slot g_slots[kSlots];

static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler reads these");

// Holds off every signal but those the processor raises for the
// instruction at hand, which cannot wait.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) {
      sigdelset(&all, fault);
    }
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The slot now holding `path`, or a free one (nullptr: none).
Slot* Record(int dir, const std::string& path) {
  if (path.size() >= sizeof g_slots[0].path) return nullptr;
  for (Slot& slot : g_slots) {
    if (slot.used.load()) continue;
    slot.dir = dir;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    return &slot;
  }
  return nullptr;
}

void Forget(int dir, const std::string& path) {
  for (Slot& slot : g_slots) {
    if (slot.used.load() && slot.dir == dir && path == slot.path) {
      slot.used.store(false);
      return;
    }
  }
}

}  // namespace

int CreateTemporaryFile(int dir, const std::string& name, mode_t mode) {
  SignalsHeld held;
  Slot* slot = Record(dir, name);
  const int fd =
      openat(dir, name.c_str(),
             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0 && slot != nullptr) {
    const int error = errno;
    slot->used.store(false);  // not ours: someone else's, or none
    errno = error;
  }
  return fd;
}

int RenameTemporaryFile(int dir, const std::string& name,
                        const std::string& target) {
  SignalsHeld held;
  if (renameat(dir, name.c_str(), dir, target.c_str()) != 0) return errno;
  Forget(dir, name);
  return 0;
}

void RemoveTemporaryFile(int dir, const std::string& name) {
  SignalsHeld held;
  unlinkat(dir, name.c_str(), 0);
  Forget(dir, name);
}

void RemoveTemporaryFilesBeforeDeath() {
  const int saved_errno = errno;
  for (Slot& slot : g_slots) {
    if (slot.used.exchange(false)) unlinkat(slot.dir, slot.path, 0);
  }
  errno = saved_errno;
}

}  // namespace trwk
