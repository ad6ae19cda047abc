#ifndef TARNOWICK_PORTS_DIRECTORY_LOCK_H_
#define TARNOWICK_PORTS_DIRECTORY_LOCK_H_

#include <string>

namespace trwk {

// The lock a run holds on its working directory (the directory of its
// TRWK.CFG and DBFreq.log), so that a second run there waits until the
// first has ended instead of mixing its files with the first one's. It is
// the host's own lock on the directory: no file is made for it. Once
// taken it is held until the object goes, or the process ends.
class DirectoryLock {
 public:
  enum class Attempt {
    kTaken,        // this run holds it now
    kBusy,         // another run holds it (TryTake only)
    kUnavailable,  // the host cannot lock this directory (see Unavailable)
  };

  virtual ~DirectoryLock() = default;

  // Takes the lock when no other run holds it, without waiting.
  virtual Attempt TryTake() = 0;
  // Takes the lock, waiting as long as another run holds it.
  virtual Attempt Take() = 0;
  // The directory, as the host names it («/srv/bbs»).
  virtual std::string DirectoryName() const = 0;
  // Why the last attempt was kUnavailable, in words («the file system does
  // not support locks»).
  virtual std::string Unavailable() const = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_DIRECTORY_LOCK_H_
