#ifndef TARNOWICK_DOSFS_TEMPORARY_FILES_H_
#define TARNOWICK_DOSFS_TEMPORARY_FILES_H_

#include <sys/types.h>

#include <string>

namespace trwk {

// The temporary files of the replacements in flight, recorded where a
// signal handler can reach them, so that a signal that ends the process
// leaves none behind. A file is recorded from just before it is created to
// just after it is renamed or removed, with the signals that end the process
// held off meanwhile, so a handler never finds a file made and not recorded,
// nor one recorded that is someone else's.

// Creates the new file `path` (it must not exist) for reading and writing
// with `mode`, and records it: its descriptor, or -1 with errno set.
int CreateTemporaryFile(const std::string& path, mode_t mode);

// Renames the temporary file over `target` and forgets it: 0, or the errno
// of the failed rename (the file is then still recorded).
int RenameTemporaryFile(const std::string& path, const std::string& target);

// Removes the temporary file and forgets it.
void RemoveTemporaryFile(const std::string& path);

// For the handler of a signal that ends the process: removes every recorded
// file. Async-signal-safe.
void RemoveTemporaryFilesBeforeDeath();

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_TEMPORARY_FILES_H_
