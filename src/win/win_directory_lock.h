#ifndef TARNOWICK_WIN_WIN_DIRECTORY_LOCK_H_
#define TARNOWICK_WIN_WIN_DIRECTORY_LOCK_H_

#include <memory>
#include <string>

#include "ports/directory_lock.h"

namespace trwk {

// The lock on the process's current directory: a named mutex whose name is
// the folder's identity (its volume's serial number and its file index, as
// GetFileInformationByHandle gives them), so that every spelling of the
// folder (a short name, another drive letter or a share of it on this
// machine) leads to the same lock, and no file is made for it. Windows
// lets it go when the process ends, however it ends. A folder that cannot
// be opened, or a mutex of that name that another user made, makes it
// kUnavailable.
std::unique_ptr<DirectoryLock> CreateWindowsWorkingDirectoryLock();

// The same lock on the folder `folder`, for tests. The mutex belongs to the
// thread that took it: a second lock on the same folder from that thread
// is taken at once.
std::unique_ptr<DirectoryLock> CreateWindowsDirectoryLock(
    const std::wstring& folder);

// Whether standard error is a console: a run that waits for another one
// says so there, and not where a scheduled task would keep it.
bool StandardErrorIsConsole();

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_DIRECTORY_LOCK_H_
