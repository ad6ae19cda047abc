#ifndef TARNOWICK_DOSFS_DOS_RESOLVE_H_
#define TARNOWICK_DOSFS_DOS_RESOLVE_H_

#include <string>
#include <string_view>

#include "dosfs/drive_map.h"
#include "dosfs/host_path.h"

namespace trwk {

// DOS names are found on the host without regard to case, one name at a
// time: an entry spelt exactly as asked (in host spelling) is taken first;
// otherwise, of the entries whose DOS forms differ from it only in case,
// the byte-wise smallest (so "DBRIDGE.LOG" before "Dbridge.log" before
// "dbridge.log"). A name with kNoDosForm (■) in it that more than one
// entry answers to names none of them: it gives 3, path not found, with
// words that say so.

// The host path of the directory `place` names, each name matched in turn;
// for the names on the way only directories (or links to them) count.
// Returns a DOS error: 3 when a directory on the way does not exist.
int ResolveDirectory(const HostPlace& place, std::string* host_path);

// The host name in directory `host_dir` that `name` means. Returns a DOS
// error: 2 when there is no such entry.
int ResolveName(const std::string& host_dir, std::string_view name,
                std::string* host_name);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_RESOLVE_H_
