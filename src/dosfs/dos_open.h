#ifndef TARNOWICK_DOSFS_DOS_OPEN_H_
#define TARNOWICK_DOSFS_DOS_OPEN_H_

#include <memory>
#include <string_view>

#include "dosfs/dos_file.h"
#include "dosfs/drive_map.h"
#include "ports/file_system.h"

namespace trwk {

// The file `name` in the directory `place`, both as DOS spelt them.

// Opens an existing regular file. Anything else (a directory, device, FIFO
// or socket) is refused with 5 without being opened, so nothing can block.
// A file that counts as read-only is refused with 5 for writing. A file
// opened to write at its end is reached through symbolic links only as
// CreateReplacingFile follows them.
int OpenExistingFile(const HostPlace& place, std::string_view name,
                     FileAccess access, bool append,
                     std::unique_ptr<DosFile>* file);

// Starts the replacement of the file (or its creation): see
// MakeReplacingFile. A symbolic link is followed, so the file it names is
// replaced and the link stays, when the link belongs to this user or to
// the owner of its directory; anyone else's is refused with 5. A directory
// this process may not write in still lets it rewrite a file it may write
// there, in place: truncated, then written; `*in_place` tells which (it
// may be null). A replaced file keeps its permissions; a new one gets the
// usual ones (0666 less the umask).
int CreateReplacingFile(const HostPlace& place, std::string_view name,
                        std::unique_ptr<DosFile>* file,
                        bool* in_place = nullptr);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_OPEN_H_
