/*
 * Reads a whole host directory into memory and answers questions about its entries by index. Read
 * takes the directory's status first, then copies the raw entries into one shared name buffer with
 * a small record for each, and sorts the records. Attributes and the read-only state are worked
 * out only when asked for, then kept in the record, so listing a large directory costs no stat per
 * entry. StillCurrent compares the status taken by Read with the directory's present one, which
 * lets a caller reuse the listing.
 */
#include "dosfs/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "dosfs/dos_read_only.h"

namespace trwk {

namespace {

// Longer than the coarsest time stamps of the file systems in use.
constexpr time_t kSettleSeconds = 2;

constexpr uint8_t kFileAttr = dos_attr::kArchive;
constexpr uint8_t kDirAttr = dos_attr::kDirectory;
constexpr uint8_t kSystemAttr = dos_attr::kSystem;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' &&
         (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Closes the descriptor on every way out of Read. A return value such as errno is copied before
// the destructor runs, so close cannot change it. Copying is deleted because two owners would
// close the same number twice.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { close(fd_); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

// Returns 0 or a plain errno value, not a DOS error: HostFileSystem::List tells ENOENT and ENOTDIR
// from the rest to decide on a second attempt. `*listing` is set only on success.
int DirListing::Read(std::string host_path,
                     std::shared_ptr<const PseudoMounts> mounts,
                     std::shared_ptr<const DirListing>* listing) {
  const int fd = open(host_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  FdCloser closer(fd);
  std::shared_ptr<DirListing> result(new DirListing);
  // The status is taken before the entries, so a change made while they
  // are read shows as a change later.
  if (fstat(fd, &result->status_) != 0) return errno;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // A directory changed at 100.5 and read at 102.0 is compared with 100.0 and is not settled,
  // since another change could still get the same time stamp; read at 103.0, it is.
  now.tv_sec -= kSettleSeconds;
  result->settled_ = Before(result->status_.st_mtim, now) &&
                     Before(result->status_.st_ctim, now);
  result->host_path_ = std::move(host_path);
  result->mounts_ = std::move(mounts);

  alignas(struct dirent64) char buffer[32 * 1024];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      // Records vary in length, so the next one is found by d_reclen, before any `continue` can
      // skip the step.
      at += entry->d_reclen;
      if (IsDotOrDotDot(entry->d_name)) continue;
      const std::size_t length = std::strlen(entry->d_name);
      // The offset is the buffer's size before the name is appended; names are stored without
      // terminators, so the length is needed to cut one out.
      result->items_.push_back(
          Item{static_cast<uint32_t>(result->names_.size()),
               static_cast<uint16_t>(length), entry->d_type, kUnknown, -1});
      result->names_.append(entry->d_name, length);
    }
  }
  result->SortByName();
  *listing = std::move(result);
  return 0;
}

void DirListing::SortByName() {
  // Byte-wise, as `LC_ALL=C ls` lists them (std::string_view compares
  // bytes as unsigned): the same tree gives the same order on every file
  // system, whatever order the host keeps the entries in.
  std::sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
    return std::string_view(names_).substr(a.offset, a.length) <
           std::string_view(names_).substr(b.offset, b.length);
  });
}

// `st` must describe the target when `is_link` is set. Linked directories and pseudo mounts get
// the system bit too, so a ListingSearch whose mask lacks that bit passes over them.
uint8_t DirListing::AttributesFromStatus(const struct stat& st,
                                         bool is_link) const {
  if (S_ISREG(st.st_mode)) return kFileAttr;
  if (!S_ISDIR(st.st_mode)) return kSystemAttr;
  if (is_link) return kDirAttr | kSystemAttr;
  if (st.st_dev != status_.st_dev && mounts_ &&
      mounts_->IsPseudoDevice(st.st_dev)) {
    return kDirAttr | kSystemAttr;
  }
  return kDirAttr;
}

uint8_t DirListing::Attributes(std::size_t i) const {
  const Item& item = items_[i];
  if (item.attr != kUnknown) return item.attr;
  uint8_t attr = kSystemAttr;
  struct stat st {};
  switch (item.type) {
    case DT_REG:
      attr = kFileAttr;
      break;
    case DT_DIR:
      attr = kDirAttr;
      // The name test comes first to spare a stat for ordinary directories; if the stat fails, the
      // entry stays a plain directory.
      if (mounts_ && mounts_->MayBeMountPoint(name(i)) &&
          stat(EntryPath(i).c_str(), &st) == 0) {
        attr = AttributesFromStatus(st, false);
      }
      break;
    case DT_LNK:
      // A link whose target cannot be reached keeps the system attribute set above.
      if (stat(EntryPath(i).c_str(), &st) == 0)
        attr = AttributesFromStatus(st, true);
      break;
    // Some file systems report no type, so lstat finds it, and a second stat follows a link.
    case DT_UNKNOWN: {
      const std::string path = EntryPath(i);
      if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
          attr = AttributesFromStatus(st, false);
        } else if (stat(path.c_str(), &st) == 0) {
          attr = AttributesFromStatus(st, true);
        }
      }
      break;
    }
    default:  // devices, FIFOs, sockets
      break;
  }
  if (name(i)[0] == '.') attr |= dos_attr::kHidden;
  item.attr = attr;
  return attr;
}

bool DirListing::IsReadOnly(std::size_t i) const {
  const Item& item = items_[i];
  // -1 means not asked yet; a failed stat or anything but a regular file is stored as 0.
  if (item.read_only < 0) {
    const std::string path = EntryPath(i);
    struct stat st {};
    item.read_only = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                             IsReadOnlyFile(st, AT_FDCWD, path.c_str())
                         ? 1
                         : 0;
  }
  return item.read_only == 1;
}

bool DirListing::StillCurrent() const {
  // An unsettled listing is never reused, even if all the fields below would match.
  if (!settled_) return false;
  struct stat now {};
  if (stat(host_path_.c_str(), &now) != 0) return false;
  return now.st_dev == status_.st_dev && now.st_ino == status_.st_ino &&
         now.st_nlink == status_.st_nlink && now.st_size == status_.st_size &&
         SameTime(now.st_mtim, status_.st_mtim) &&
         SameTime(now.st_ctim, status_.st_ctim);
}

}  // namespace trwk
