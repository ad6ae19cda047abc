#ifndef TARNOWICK_DOSFS_DIRECTORY_LOCK_H_
#define TARNOWICK_DOSFS_DIRECTORY_LOCK_H_

#include <memory>
#include <string>

#include "ports/directory_lock.h"

namespace trwk {

// The lock on the process's working directory: flock(2) on a descriptor of
// the directory itself, so that every path to it (a symbolic link, another
// mount of it) leads to the same lock and no file is made for it. The
// kernel lets it go when the process ends, however it ends. A file system
// without such locks (some network ones: ENOLCK, EINVAL, EOPNOTSUPP) or a
// directory that cannot be opened for reading makes it kUnavailable.
std::unique_ptr<DirectoryLock> CreateWorkingDirectoryLock();

// The same lock on the directory `host_dir`, for tests.
std::unique_ptr<DirectoryLock> CreateDirectoryLock(const std::string& host_dir);

// Whether standard error is a terminal: a run that waits for another one
// says so there, and not where cron would mail it.
bool StandardErrorIsTerminal();

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DIRECTORY_LOCK_H_
