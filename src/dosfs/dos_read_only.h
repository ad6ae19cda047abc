#ifndef TARNOWICK_DOSFS_DOS_READ_ONLY_H_
#define TARNOWICK_DOSFS_DOS_READ_ONLY_H_

#include <sys/stat.h>

namespace trwk {

// True when the file `name` in the directory `dir` (AT_FDCWD: a path from
// the working directory), whose status is `st`, counts as read-only: no
// one may write it (no write bit at all, which holds for root as well, who
// could write it anyway), or this process may not write it (permissions,
// a read-only file system).
bool IsReadOnlyFile(const struct stat& st, int dir, const char* name);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_READ_ONLY_H_
