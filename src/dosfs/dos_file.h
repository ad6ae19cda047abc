#ifndef TARNOWICK_DOSFS_DOS_FILE_H_
#define TARNOWICK_DOSFS_DOS_FILE_H_

#include <memory>
#include <string>

#include "dosfs/held_directory.h"
#include "ports/file_system.h"

namespace trwk {

// What a handle may do with its file.
enum class FileAccess { kRead, kWrite, kReadWrite };

// A DOS file over an open host descriptor, which it owns and closes.
std::unique_ptr<DosFile> MakeHostFile(int fd, FileAccess access);

// A file that replaces `target_name` in `dir` when it is closed (or
// replaced and kept open): it is written to `temp_name` there (open as
// `fd`) and renamed over the target, in that very directory, only when
// every write went through and the data reached the disk. Otherwise, and
// when the handle goes without being closed, the temporary file is removed
// and the old file stays as it was.
std::unique_ptr<DosFile> MakeReplacingFile(int fd, HeldDirectory dir,
                                           std::string temp_name,
                                           std::string target_name);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_FILE_H_
