#ifndef TARNOWICK_DOSFS_DOS_LISTING_H_
#define TARNOWICK_DOSFS_DOS_LISTING_H_

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/dos_mounts.h"
#include "dosfs/host_path.h"
#include "ports/file_system.h"

namespace trwk {

// The entries of one host directory, read once, in the byte-wise order of
// their names ("." and ".." left out). Their DOS attributes are worked out
// only for the entries a search asks about, and from the directory listing
// alone where it tells enough:
//  - 16 directory; 32 archive for a regular file;
//  - 2 hidden for a name that begins with ".";
//  - 4 system for all else (devices, FIFOs, sockets, dangling links), for a
//    symbolic link to a directory (so a walk never follows one), and for the
//    mount point of a file system such as /proc or /sys;
//  - 1 read-only for a file no one may write, looked up only when asked.
// A symbolic link to a regular file counts as that file.
class DirListing : public EntryAttr::Source {
 public:
  // Reads the directory at `host_path`. Returns an errno value, 0 when the
  // listing was made.
  static int Read(std::string host_path,
                  std::shared_ptr<const PseudoMounts> mounts,
                  std::shared_ptr<const DirListing>* listing);

  const std::string& host_path() const { return host_path_; }
  std::size_t size() const { return items_.size(); }
  std::string_view name(std::size_t i) const {
    return std::string_view(names_).substr(items_[i].offset, items_[i].length);
  }

  // Every bit but read-only.
  uint8_t Attributes(std::size_t i) const;
  // Whether the read-only bit of entry `i` is still open (a regular file).
  bool MayBeReadOnly(std::size_t i) const {
    return (Attributes(i) & dos_attr::kArchive) != 0;
  }
  bool IsReadOnly(std::size_t i) const override;

  // False when the directory may have changed since it was read. A
  // directory changed shortly before it was read is never taken as
  // unchanged: its time stamps are too coarse to show a second change made
  // within the same tick.
  bool StillCurrent() const;

 private:
  struct Item {
    uint32_t offset;
    uint16_t length;
    uint8_t type;              // d_type
    mutable uint8_t attr;      // kUnknown until worked out
    mutable int8_t read_only;  // -1 until looked up
  };
  static constexpr uint8_t kUnknown = 0xFF;

  DirListing() = default;
  std::string EntryPath(std::size_t i) const {
    return JoinHost(host_path_, name(i));
  }
  uint8_t AttributesFromStatus(const struct stat& st, bool is_link) const;
  void SortByName();

  std::string host_path_;
  std::shared_ptr<const PseudoMounts> mounts_;
  struct stat status_ {};  // of the directory when it was read
  bool settled_ = false;   // it had not changed for a while then
  std::string names_;
  std::vector<Item> items_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_LISTING_H_
