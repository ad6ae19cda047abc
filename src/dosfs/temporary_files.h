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

// Each file is named by a directory descriptor that stays open while the
// file is recorded (AT_FDCWD for the working directory) and its name there.

// Creates the new file `name` in `dir` (it must not exist) for reading and
// writing with `mode`, and records it: its descriptor, or -1 with errno
// set.
int CreateTemporaryFile(int dir, const std::string& name, mode_t mode);

// Renames the temporary file over `target` in the same directory and
// forgets it: 0, or the errno of the failed rename (the file is then still
// recorded).
int RenameTemporaryFile(int dir, const std::string& name,
                        const std::string& target);

// Removes the temporary file and forgets it.
void RemoveTemporaryFile(int dir, const std::string& name);

// For the handler of a signal that ends the process: removes every recorded
// file. Async-signal-safe.
void RemoveTemporaryFilesBeforeDeath();

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_TEMPORARY_FILES_H_
