#ifndef TARNOWICK_DOSFS_DRIVE_MAP_H_
#define TARNOWICK_DOSFS_DRIVE_MAP_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_path.h"
#include "dosfs/host_files.h"

namespace trwk {

// A directory as a host root and the names below it. The first
// `host_names` names are the host's own (those of the current directory);
// the rest are DOS names in the spelling the path gave them, not yet
// matched against the host's case.
struct HostPlace {
  // Absolute, no trailing "/" except for "/" itself; or "." for the
  // process's working directory when that has no absolute path.
  std::string root;
  std::vector<std::string> names;
  std::size_t host_names = 0;

  // root/names[0]/.../names[n-1], the DOS names in host spelling.
  std::string HostPath() const;
};

// The DOS drives over host directories, and the current directory.
//
// The current drive is the one whose root is the longest prefix of the host
// current directory (the earlier letter on a tie). Every drive whose root
// holds the host current directory has it as its own current directory;
// on the other drives it is the root.
class DriveMap {
 public:
  // An empty `host_current_dir`: the working directory has no absolute
  // path (it was removed, or getcwd failed). No drive holds it then, and a
  // path without a drive is taken from the working directory itself.
  DriveMap(const DriveRoots& roots, const std::string& host_current_dir);

  // «C:\» at a root, «C:\MAIL\DB» below it, in code page 437; empty when
  // no drive holds the current directory.
  std::string CurrentDirectoryText() const;

  // The directory that a DOS path's names lead to. False when the path
  // names no drive.
  bool Locate(const DosPathText& path, HostPlace* place) const;

  // The DOS path of a host path (relative ones from the current
  // directory) on the drive whose root is the longest prefix of its
  // directory (the earlier letter on a tie), in code page 437. With no
  // working directory, a relative path stays relative: it is taken from
  // the working directory itself. Empty when no drive holds it.
  std::string DosPathOf(std::string_view host_path) const;
  // The drive (0 for A:) that a DOS path names, its own or the current
  // one; -1 when there is none.
  int DriveOf(const DosPathText& path) const {
    return path.drive == DosPathText::kCurrentDrive ? current_drive_
                                                    : path.drive;
  }
  // The host directory of `drive`; empty when the drive is not mapped.
  const std::string& root(int drive) const { return roots_[drive]; }

 private:
  DriveRoots roots_;
  // The current directory below each drive that holds it.
  std::array<std::optional<std::vector<std::string>>, 26> current_;
  int current_drive_ = -1;
  std::vector<std::string> host_current_names_;  // below "/"
  bool current_known_ = true;  // the working directory has an absolute path
};

// An absolute host path without ".", "..", repeated or trailing "/";
// relative ones are taken from `current_dir`. Symbolic links are resolved
// when the path exists.
std::string NormalizeHostDirectory(const std::string& path,
                                   const std::string& current_dir);

// The drive roots that the TRWK_DRIVE_<LETTER> variables set, read through
// `lookup` (getenv). A set but empty variable maps the letter to nothing.
// C: is the host's root unless its variable is set. When no letter maps to
// the root, Z: does (or, when Z: is set, the last letter before it that is
// not set). `texts`, when given, gets each set variable's value as it
// was given.
DriveRoots DriveRootsFromVariables(
    const std::function<const char*(const char*)>& lookup,
    const std::string& current_dir, DriveRoots* texts = nullptr);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DRIVE_MAP_H_
