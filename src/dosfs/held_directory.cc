/*
 * Opens host directories one name at a time, so that the link rule can be applied to each symbolic
 * link met on the way. HoldDirectory and HoldDirectoryFrom choose the starting directory and pass
 * it to WalkFrom, which switches to the root for an absolute path and leaves the names to Walk.
 * FollowFinalLinks handles the last name, which may be a file, and sends the directory part of
 * each link's target back through HoldDirectoryFrom. Descriptors are owned by HeldDirectory
 * objects, which move but do not copy.
 */
#include "dosfs/held_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

#include "dosfs/dos_error.h"
#include "dosfs/failure_words.h"
#include "dosfs/host_path.h"
#include "ports/file_system.h"

namespace trwk {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
// O_PATH gives a descriptor that only marks the place: it needs no read permission on the
// directory and serves for the *at calls. O_CLOEXEC keeps it out of programs started later.
constexpr int kHoldFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The names of a host path, "." left out; ".." kept, for the kernel to
// take from the directory reached so far.
void PushNames(std::string_view path, std::deque<std::string>* names) {
  std::deque<std::string> these;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string_view name = path.substr(start, i - start);
    if (!name.empty() && name != ".") these.emplace_back(name);
    start = i + 1;
  }
  // The new names go in front of those still to be walked, in their own order: for "a/l/b" with l
  // a link to "x/y", the queue after l is x, y, b.
  names->insert(names->begin(), these.begin(), these.end());
}

int ErrorOfWay(int error) {
  // A missing name, a file where a directory should be and a loop of links all count as path not
  // found; ENOENT must not come out as file not found for a directory on the way.
  return error == ENOENT || error == ENOTDIR ? dos_error::kPathNotFound
         : error == ELOOP                    ? dos_error::kPathNotFound
                                             : DosErrorFromErrno(error);
}

// Whether the link `name` in `dir` (its status `link`) may be followed.
int MayFollow(const HeldDirectory& dir, const std::string& name,
              const struct stat& link, LinkRule rule) {
  if (rule == LinkRule::kAnyLink || link.st_uid == geteuid()) {
    return dos_error::kNone;
  }
  struct stat owner {};
  // When the directory's owner cannot be read, the link is refused.
  if (fstat(dir.fd(), &owner) == 0 && owner.st_uid == link.st_uid) {
    return dos_error::kNone;
  }
  NoteFailureWords(dos_error::kAccessDenied,
                   "access denied: the symbolic link " + dir.PathOf(name) +
                       " belongs to neither this user nor its directory's "
                       "owner");
  return dos_error::kAccessDenied;
}

// The target of the link `name` in `dir`.
int ReadLink(const HeldDirectory& dir, const std::string& name,
             std::size_t size_hint, std::string* target) {
  // One byte more than the link's size, since readlinkat cuts a long target without an error. Only
  // a result shorter than the buffer is known to be whole: a size of 9 gives room for 10, and a
  // length of 10 means try again.
  std::string text(size_hint > 0 ? size_hint + 1 : 256, '\0');
  for (;;) {
    const ssize_t length =
        readlinkat(dir.fd(), name.c_str(), text.data(), text.size());
    if (length < 0) return ErrorOfWay(errno);
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      *target = std::move(text);
      return dos_error::kNone;
    }
    text.resize(text.size() * 2);  // it grew meanwhile
  }
}

int HoldRoot(HeldDirectory* held) {
  const int fd = open("/", kHoldFlags);
  if (fd < 0) return ErrorOfWay(errno);
  *held = HeldDirectory(fd, "/");
  return dos_error::kNone;
}

// Walks `names` from `*dir`, one at a time.
int Walk(std::deque<std::string> names, LinkRule rule, HeldDirectory* dir) {
  // Counts over the whole walk, links inside link targets included, so that a link leading to
  // itself ends the loop.
  int links = 0;
  while (!names.empty()) {
    std::string name = std::move(names.front());
    names.pop_front();
    // O_NOFOLLOW makes the open fail on a link, so that the rule is asked before it is followed.
    // ".." is never a link.
    const int flags = kHoldFlags | (name == ".." ? 0 : O_NOFOLLOW);
    const int fd = openat(dir->fd(), name.c_str(), flags);
    if (fd >= 0) {
      // The text keeps pace with the descriptor: ".." turns "/srv/mail" into "/srv", but is added
      // where there is no name to take off, so two of them from "." give "../..".
      std::string path = dir->path();
      const std::size_t slash = path.rfind('/');
      if (name == ".." && slash != std::string::npos && path != "/" &&
          path.substr(slash + 1) != "..") {
        // The way as the kernel takes it: each directory reached is a
        // real one, links on the way already followed.
        path.resize(slash == 0 ? 1 : slash);
      } else if (path.empty() || path == ".") {
        path = name;
      } else {
        AppendHostName(&path, name);
      }
      *dir = HeldDirectory(fd, std::move(path));
      continue;
    }
    // Saved because fstatat below may overwrite errno. Opening a link with these flags fails with
    // ELOOP or ENOTDIR; ENOTDIR also means a plain file, so the entry's own status decides.
    const int error = errno;
    struct stat st {};
    if ((error != ELOOP && error != ENOTDIR) ||
        fstatat(dir->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(st.st_mode)) {
      return ErrorOfWay(error);
    }
    if (++links > kMaxLinks) return dos_error::kPathNotFound;
    if (const int refused = MayFollow(*dir, name, st, rule);
        refused != dos_error::kNone) {
      return refused;
    }
    std::string target;
    if (const int failed =
            ReadLink(*dir, name, static_cast<std::size_t>(st.st_size), &target);
        failed != dos_error::kNone) {
      return failed;
    }
    // `dir` still holds the directory the link is in, which is where a relative target starts;
    // only an absolute one moves to the root.
    if (!target.empty() && target[0] == '/') {
      if (const int failed = HoldRoot(dir); failed != dos_error::kNone) {
        return failed;
      }
    }
    PushNames(target, &names);
  }
  return dos_error::kNone;
}

// Walks `host_path` from `start`, or from the root for an absolute one.
int WalkFrom(HeldDirectory start, std::string_view host_path, LinkRule rule,
             HeldDirectory* held) {
  if (!host_path.empty() && host_path[0] == '/') {
    if (const int error = HoldRoot(&start); error != dos_error::kNone) {
      return error;
    }
  }
  // `start` is walked and `*held` set only at the end, so a failure leaves the caller's hold as it
  // was.
  std::deque<std::string> names;
  PushNames(host_path, &names);
  if (const int error = Walk(std::move(names), rule, &start);
      error != dos_error::kNone) {
    return error;
  }
  *held = std::move(start);
  return dos_error::kNone;
}

}  // namespace

HeldDirectory::~HeldDirectory() {
  if (fd_ >= 0) close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
HeldDirectory::HeldDirectory(HeldDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

HeldDirectory& HeldDirectory::operator=(HeldDirectory&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

std::string HeldDirectory::PathOf(std::string_view name) const {
  if (path_.empty() || path_ == ".") return std::string(name);
  return JoinHost(path_, name);
}

HeldDirectory HeldDirectory::Duplicate() const {
  if (fd_ < 0) return {};
  const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {};
  return HeldDirectory(fd, path_);
}

int HoldDirectory(std::string_view host_path, LinkRule rule,
                  HeldDirectory* held) {
  HeldDirectory start;
  if (host_path.empty() || host_path[0] != '/') {
    const int fd = open(".", kHoldFlags);
    if (fd < 0) return ErrorOfWay(errno);
    start = HeldDirectory(fd, ".");
  }
  return WalkFrom(std::move(start), host_path, rule, held);
}

int HoldDirectoryFrom(const HeldDirectory& from, std::string_view host_path,
                      LinkRule rule, HeldDirectory* held) {
  // Stays unheld for an absolute path, as WalkFrom puts the root in its place. Otherwise a
  // duplicate is walked, which leaves `from` open where it is.
  HeldDirectory start;
  if (host_path.empty() || host_path[0] != '/') {
    start = from.Duplicate();
    if (!start.held()) return DosErrorFromErrno(errno);
  }
  return WalkFrom(std::move(start), host_path, rule, held);
}

// After a failure `*dir` and `*name` may already have moved part of the way, so they are a pair
// only when this returns kNone.
int FollowFinalLinks(LinkRule rule, HeldDirectory* dir, std::string* name) {
  for (int links = 0;; ++links) {
    if (*name == "." || *name == "..") return dos_error::kAccessDenied;
    struct stat st {};
    if (fstatat(dir->fd(), name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing entry is a success, since the caller may be about to create it.
      return errno == ENOENT ? dos_error::kNone : ErrorOfWay(errno);
    }
    if (!S_ISLNK(st.st_mode)) return dos_error::kNone;
    if (links >= kMaxLinks) return dos_error::kPathNotFound;
    if (const int refused = MayFollow(*dir, *name, st, rule);
        refused != dos_error::kNone) {
      return refused;
    }
    std::string target;
    if (const int failed = ReadLink(
            *dir, *name, static_cast<std::size_t>(st.st_size), &target);
        failed != dos_error::kNone) {
      return failed;
    }
    // A target of "../out/a.log" splits into "../out", walked from the link's own directory under
    // the same rule, and "a.log", which the next round checks for being a link again.
    std::string directory;
    SplitHostFilePath(target, &directory, name);
    if (name->empty()) return dos_error::kAccessDenied;  // a directory
    HeldDirectory next;
    if (const int failed = HoldDirectoryFrom(*dir, directory, rule, &next);
        failed != dos_error::kNone) {
      return failed;
    }
    *dir = std::move(next);
  }
}

void SplitHostFilePath(std::string_view host_path, std::string* directory,
                       std::string* name) {
  // "/a" gives "/" and "a"; "a/b" gives "a" and "b"; "a/" gives "a" and an empty name. `host_path`
  // must not view either output string, as `*directory` is written before the name is read.
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) {
    directory->assign(1, '.');
    name->assign(host_path);
    return;
  }
  directory->assign(host_path.substr(0, slash == 0 ? 1 : slash));
  name->assign(host_path.substr(slash + 1));
}

}  // namespace trwk
