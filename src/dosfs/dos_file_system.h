#ifndef TARNOWICK_DOSFS_DOS_FILE_SYSTEM_H_
#define TARNOWICK_DOSFS_DOS_FILE_SYSTEM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dos/run_file_marks.h"
#include "dosfs/dos_file.h"
#include "dosfs/dos_listing.h"
#include "dosfs/dos_mounts.h"
#include "dosfs/dos_open.h"
#include "dosfs/drive_map.h"
#include "ports/file_system.h"

namespace trwk {

// The longest search text DOS takes, and the longest directory part in it
// (drive, names and the last "\"). A text over either limit finds nothing:
// the walk cuts its texts at 79 characters, and a cut text names another
// place. With names of at most 12 characters, no text within the directory
// limit is ever cut.
inline constexpr std::size_t kMaxSearchText = 79;
inline constexpr std::size_t kMaxSearchDirectory = 67;

// The DOS file services over host directories.
//
// Searches: "." and ".." are never reported (the walk skips them anyway).
// Entries come in the byte-wise order of their host names. A search that cannot
// run (no such drive or directory, an unreadable directory, a text too long)
// has no entries; one whose directory could not be read tells why (Error). The
// last directory read is kept for the next search, as long as the directory has
// not changed: the walk searches each directory twice in a row.
class HostFileSystem : public FileSystem {
 public:
  HostFileSystem(const DriveRoots& roots, const std::string& host_current_dir);

  std::string CurrentDirectory() override;
  std::unique_ptr<DirSearch> FindFirst(std::string_view path_pattern,
                                       uint8_t attr_mask) override;
  int Create(std::string_view path, std::unique_ptr<DosFile>* file) override;
  int OpenRead(std::string_view path, std::unique_ptr<DosFile>* file) override;
  int OpenReadWrite(std::string_view path,
                    std::unique_ptr<DosFile>* file) override;
  int OpenAppend(std::string_view path,
                 std::unique_ptr<DosFile>* file) override;
  // Names are spelt as the host has them where they exist, as given
  // elsewhere.
  std::string HostPath(std::string_view path) override;
  std::string HostErrorWords(int error) override;
  std::string DosPathOf(std::string_view host_path) override;
  std::string FileIdentity(std::string_view path) override;
  bool WrittenInPlace(std::string_view path) override;
  // "drive Q: is not mapped (set TRWK_DRIVE_Q=DIR)" for a letter with no
  // directory; "TRWK_DRIVE_C=/srv/fido: no such directory" for one whose
  // directory is not there, "...: access denied" for one the user may not
  // read.
  std::string DriveWords(std::string_view path) override;
  std::string UserName() override;

  // The TRWK_DRIVE_<LETTER> values as they were set, for DriveWords (empty:
  // not set; the drive's directory stands for it then).
  void set_drive_texts(const DriveRoots& texts) { drive_texts_ = texts; }
  void Follow(std::string_view path, const DirEntry& entry) override;

  // Called at the start of every search, before the directory is read.
  void set_search_hook(std::function<void()> hook) {
    search_hook_ = std::move(hook);
  }

 private:
  // The directory a DOS path's names lead to; with `followed`, through the
  // directories followed (Follow) on the way. False when the path names no
  // drive.
  bool Locate(const DosPathText& path, HostPlace* place, bool followed) const;
  // The listing of the directory `place` names; a DOS error when it cannot
  // be read.
  int List(const HostPlace& place, std::shared_ptr<const DirListing>* listing);
  // The host path that DosPathOf was given for `path`, when it was one
  // (`*host_path` null otherwise); path not found for a DOS path that two
  // host paths share.
  int Given(std::string_view path, const std::string** host_path) const;
  // The directory of a DOS file path and the file's DOS name; with
  // `followed`, through the directories followed.
  int LocateDirectoryOf(std::string_view path, bool followed, HostPlace* place,
                        std::string* name) const;
  // The file a DOS path names, held, its links followed by `rule`; a
  // path that DosPathOf gave is the host path it was given for. A DOS
  // error when the path names no file.
  int LocateFile(std::string_view path, bool followed, LinkRule rule,
                 HeldFile* file, bool* missing) const;
  // The file a DOS path names, as a host path from the working directory
  // (`file->dir` holds nothing); with `followed`, through the directories
  // followed. A DOS error when the path names no file.
  int LocateByPath(std::string_view path, bool followed, HeldFile* file) const;
  // Notes that the run opened or made the file `path` (`fd`; the name
  // identity of IdentityOf).
  void Mark(std::string_view path, int fd, std::string name_identity);
  // OpenRead, OpenReadWrite and OpenAppend: an existing file of `path`.
  int OpenExisting(std::string_view path, FileAccess access, bool append,
                   std::unique_ptr<DosFile>* file);

  DriveMap drives_;
  std::string host_current_dir_;
  DriveRoots drive_texts_;
  std::shared_ptr<const PseudoMounts> mounts_;  // read at the first search
  std::shared_ptr<const DirListing> last_listing_;
  std::function<void()> search_hook_;
  // The host paths of the directories followed, by their places' keys:
  // the way to the last one, for searches and reads.
  std::unordered_map<std::string, std::string> followed_;
  // The identities (FileIdentity) of the files Create rewrote in place.
  std::unordered_set<std::string> written_in_place_;
  // The host paths as the user gave them, by the DOS paths DosPathOf made
  // of them; empty for a DOS path that two of them share.
  std::unordered_map<std::string, std::string> given_;
  // Each file the run opened or made, as it was held then.
  RunFileMarks marks_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_FILE_SYSTEM_H_
