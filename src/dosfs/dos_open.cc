#include "dosfs/dos_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/host_names.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_read_only.h"
#include "dosfs/dos_resolve.h"
#include "dosfs/failure_words.h"
#include "dosfs/temporary_files.h"

namespace trwk {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one path

bool IsWriting(FileAccess access) { return access != FileAccess::kRead; }

// The host path of the entry `name` of `place`, matched without regard to
// case. `*missing` tells that the directory exists but holds no such entry;
// the path is then the name as spelt.
int FindEntry(const HostPlace& place, std::string_view name, std::string* path,
              bool* missing) {
  *missing = false;
  // Names as spelt usually exist as spelt: one look settles that.
  std::string exact = JoinHost(place.HostPath(), HostNameFromDos(name));
  struct stat st {};
  if (lstat(exact.c_str(), &st) == 0) {
    *path = std::move(exact);
    return dos_error::kNone;
  }
  if (errno != ENOENT && errno != ENOTDIR) return DosErrorFromErrno(errno);

  std::string dir;
  int error = ResolveDirectory(place, &dir);
  if (error != dos_error::kNone) return error;
  std::string host_name;
  error = ResolveName(dir, name, &host_name);
  if (error == dos_error::kFileNotFound) {
    *missing = true;
    host_name = HostNameFromDos(name);
  } else if (error != dos_error::kNone) {
    return error;
  }
  *path = JoinHost(dir, host_name);
  return dos_error::kNone;
}

std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whether a file is written through the symbolic link `link` (`st` its
// lstat): only when the link is the user's own or that of its directory's
// owner, as the kernel rules for links in a sticky directory, here
// anywhere. Anyone else's link in a directory the user may write in (a
// shared bulletin directory) would lead the program's writes wherever its
// owner chose.
int MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == geteuid()) return dos_error::kNone;
  struct stat dir {};
  if (stat(DirName(link).c_str(), &dir) == 0 && dir.st_uid == st.st_uid) {
    return dos_error::kNone;
  }
  NoteFailureWords(dos_error::kAccessDenied,
                   "access denied: the symbolic link " + link +
                       " belongs to neither this user nor its directory's "
                       "owner");
  return dos_error::kAccessDenied;
}

// The path that `path` leads to through any symbolic links, each of which
// the program may follow for a write; the last one may name a file that
// does not exist yet.
int FollowLinks(std::string* path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(path->c_str(), &st) != 0) {
      return errno == ENOENT ? dos_error::kNone : DosErrorFromErrno(errno);
    }
    if (!S_ISLNK(st.st_mode)) return dos_error::kNone;
    if (const int refused = MayFollow(*path, st); refused != dos_error::kNone) {
      return refused;
    }
    std::string target(
        static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t length =
        readlink(path->c_str(), target.data(), target.size());
    if (length < 0) return DosErrorFromErrno(errno);
    target.resize(static_cast<std::size_t>(length));
    if (!target.empty() && target[0] != '/') {
      target = path->substr(0, path->rfind('/') + 1) + target;
    }
    *path = std::move(target);
  }
  return dos_error::kPathNotFound;
}

// A name for the new contents next to the target, not yet taken; hidden,
// so a directory listing does not show it as a file of its own.
int MakeTemporaryFile(const std::string& dir, mode_t mode, std::string* path,
                      int* fd) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long tag = static_cast<unsigned long>(getpid()) * 1000003UL ^
                              static_cast<unsigned long>(now.tv_nsec) ^
                              (++counter * 7919UL);
    *path = JoinHost(dir, ".trwk-" + std::to_string(tag % 100000000UL));
    *fd = CreateTemporaryFile(*path, mode);
    if (*fd >= 0) return dos_error::kNone;
    if (errno != EEXIST) return DosErrorFromErrno(errno);
  }
  return dos_error::kAccessDenied;
}

// The new contents keep the old file's permissions, which the umask must
// not narrow, and its owner where this process may give it (as root).
// Failing that is no reason to refuse the file.
void KeepPermissions(int fd, const struct stat& old) {
  if (fchmod(fd, old.st_mode & 0777) != 0) return;
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
  if (fchown(fd, old.st_uid, old.st_gid) != 0) return;
}

}  // namespace

int OpenExistingFile(const HostPlace& place, std::string_view name,
                     FileAccess access, bool append,
                     std::unique_ptr<DosFile>* file) {
  std::string path;
  bool missing = false;
  int error = FindEntry(place, name, &path, &missing);
  if (error != dos_error::kNone) return error;
  if (missing) return dos_error::kFileNotFound;
  // A file the program writes (at its end) is reached through links by the
  // rule that Create follows them by, and opened without following any.
  const bool written = access == FileAccess::kWrite;
  if (written) {
    error = FollowLinks(&path);
    if (error != dos_error::kNone) return error;
  }

  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? dos_error::kFileNotFound
                           : DosErrorFromErrno(errno);
  }
  if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
  if (IsWriting(access) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return dos_error::kAccessDenied;
  }

  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= access == FileAccess::kRead    ? O_RDONLY
           : access == FileAccess::kWrite ? O_WRONLY
                                          : O_RDWR;
  if (append) flags |= O_APPEND;
  if (written) flags |= O_NOFOLLOW;
  const int fd = open(path.c_str(), flags);
  if (fd < 0) return DosErrorFromErrno(errno);
  // The name may have been swapped for something else since it was looked at.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (IsWriting(access) &&
       (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
    close(fd);
    return dos_error::kAccessDenied;
  }
  fcntl(fd, F_SETFL, append ? O_APPEND : 0);  // O_NONBLOCK off again
  *file = MakeHostFile(fd, access);
  return dos_error::kNone;
}

int CreateReplacingFile(const HostPlace& place, std::string_view name,
                        std::unique_ptr<DosFile>* file, bool* in_place) {
  if (in_place != nullptr) *in_place = false;
  std::string target;
  bool missing = false;
  int error = FindEntry(place, name, &target, &missing);
  if (error != dos_error::kNone) return error;
  if (!missing) {
    error = FollowLinks(&target);
    if (error != dos_error::kNone) return error;
  }

  mode_t mode = 0666;  // less the umask, which open applies
  bool exists = false;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
    // A disk mounted read-only is write-protected as a whole: the file on
    // it as much as a new one would be (150). A file no one may write is
    // read-only (5).
    struct statvfs disk {};
    if (statvfs(target.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0) {
      return DosErrorFromErrno(EROFS);
    }
    if (IsReadOnlyFile(st, target.c_str())) return dos_error::kAccessDenied;
    exists = true;
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    return DosErrorFromErrno(errno);
  }

  std::string temp;
  int fd = -1;
  error = MakeTemporaryFile(DirName(target), mode, &temp, &fd);
  if (error == dos_error::kAccessDenied && exists) {
    // A directory this process may not write in still lets it rewrite a
    // file it may write, in place (without the safe replacement).
    fd = open(target.c_str(),
              O_RDWR | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return DosErrorFromErrno(errno);
    *file = MakeHostFile(fd, FileAccess::kReadWrite);
    if (in_place != nullptr) *in_place = true;
    return dos_error::kNone;
  }
  if (error == dos_error::kFileNotFound) return dos_error::kPathNotFound;
  if (error != dos_error::kNone) return error;
  if (exists) KeepPermissions(fd, st);
  *file = MakeReplacingFile(fd, std::move(temp), std::move(target));
  return dos_error::kNone;
}

}  // namespace trwk
