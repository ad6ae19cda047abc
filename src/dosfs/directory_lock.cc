/*
 * Locks a directory with flock on a descriptor that is opened at the first attempt and kept for
 * the object's life. Waiting and non-waiting attempts share one helper and differ only in a flag.
 * When an attempt ends as unavailable, its reason is stored for the caller to ask for afterwards.
 */
#include "dosfs/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace trwk {

namespace {

// Why the directory cannot be locked, in words.
std::string LockFailureWords(int error) {
  switch (error) {
    case ENOLCK:
      return "no locks available: its file system may not support them";
    case EINVAL:
    case EOPNOTSUPP:
      return "its file system does not support locks";
    default:
      return std::strerror(error);
  }
}

class FlockDirectoryLock : public DirectoryLock {
 public:
  FlockDirectoryLock(std::string host_dir, std::string name)
      : host_dir_(std::move(host_dir)), name_(std::move(name)) {}
  FlockDirectoryLock(const FlockDirectoryLock&) = delete;
  FlockDirectoryLock& operator=(const FlockDirectoryLock&) = delete;
  ~FlockDirectoryLock() override {
    if (fd_ >= 0) close(fd_);
  }

  Attempt TryTake() override { return Lock(LOCK_EX | LOCK_NB); }
  Attempt Take() override { return Lock(LOCK_EX); }
  std::string DirectoryName() const override { return name_; }
  std::string Unavailable() const override { return unavailable_; }

 private:
  Attempt Lock(int operation) {
    // After kBusy the open descriptor is used again; after a failed open the next attempt tries to
    // open anew.
    if (fd_ < 0) {
      // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and so holding
      // the lock on.
      fd_ = open(host_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd_ < 0) {
        unavailable_ = std::string("cannot open it: ") + std::strerror(errno);
        return Attempt::kUnavailable;
      }
    }
    int result = 0;
    // A signal handler that interrupts the wait does not end it.
    while ((result = flock(fd_, operation)) != 0 && errno == EINTR) {
    }
    if (result == 0) return Attempt::kTaken;
    // Comes only with LOCK_NB, when another open descriptor holds the lock.
    if (errno == EWOULDBLOCK) return Attempt::kBusy;
    unavailable_ = LockFailureWords(errno);
    return Attempt::kUnavailable;
  }

  std::string host_dir_;
  std::string name_;
  int fd_ = -1;
  std::string unavailable_;
};

}  // namespace

std::unique_ptr<DirectoryLock> CreateWorkingDirectoryLock() {
  // A working directory that was removed has no path; it is still the
  // directory the run's files go to.
  std::string name = "the working directory";
  // With a null buffer getcwd allocates the text itself, hence the free.
  if (char* dir = getcwd(nullptr, 0)) {
    name = dir;
    free(dir);
  }
  // "." is resolved at the first attempt, not here; the name is only for display.
  return std::make_unique<FlockDirectoryLock>(".", std::move(name));
}

std::unique_ptr<DirectoryLock> CreateDirectoryLock(
    const std::string& host_dir) {
  return std::make_unique<FlockDirectoryLock>(host_dir, host_dir);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace trwk
