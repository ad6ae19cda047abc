#ifndef TARNOWICK_DOSFS_DOS_MOUNTS_H_
#define TARNOWICK_DOSFS_DOS_MOUNTS_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace trwk {

// The mounts of file systems that hold no files of their own (/proc, /sys,
// /dev, /run, cgroups and the like), so that a search can show their mount
// points as system entries and a walk of the drive stays out of them.
class PseudoMounts {
 public:
  // From the mount table text in the format of /proc/self/mountinfo.
  static PseudoMounts FromMountInfo(std::string_view text);
  // This process's mount table; empty when it cannot be read.
  static PseudoMounts FromSystem();

  // A cheap first test: a directory with another name is no such mount
  // point, so only these cost a look at the directory itself.
  bool MayBeMountPoint(std::string_view name) const {
    return names_.find(name) != names_.end();
  }
  bool IsPseudoDevice(dev_t device) const {
    return devices_.count(device) != 0;
  }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  // The last parts of the mount points.
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  std::unordered_set<dev_t> devices_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_DOS_MOUNTS_H_
