#include "dosfs/dos_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos/dos_pattern.h"
#include "dos/host_names.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_read_only.h"
#include "dosfs/dos_resolve.h"
#include "dosfs/failure_words.h"
#include "dosfs/temporary_files.h"

namespace trwk {

namespace {

bool IsWriting(FileAccess access) { return access != FileAccess::kRead; }

bool AnyWriteBit(const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The directory `place` names, held: the names as spelt first, which
// usually exist as spelt; else matched one by one without regard to case.
int HoldPlace(const HostPlace& place, LinkRule rule, HeldDirectory* held) {
  const int error = HoldDirectory(place.HostPath(), rule, held);
  if (error != dos_error::kPathNotFound) return error;
  std::string dir;
  if (const int failed = ResolveDirectory(place, &dir);
      failed != dos_error::kNone) {
    return failed;
  }
  return HoldDirectory(dir, rule, held);
}

// A name for the new contents next to the target, not yet taken; hidden,
// so a directory listing does not show it as a file of its own.
int MakeTemporaryFile(const HeldDirectory& dir, mode_t mode, std::string* name,
                      int* fd) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long tag = static_cast<unsigned long>(getpid()) * 1000003UL ^
                              static_cast<unsigned long>(now.tv_nsec) ^
                              (++counter * 7919UL);
    *name = ".trwk-" + std::to_string(tag % 100000000UL);
    *fd = CreateTemporaryFile(dir.fd(), *name, mode);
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

std::string DeviceAndInode(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Rewrites the existing file `file` (status `old`) in place, for a
// directory that takes no new file.
int RewriteInPlace(const HeldFile& file, const struct stat& old,
                   std::unique_ptr<DosFile>* created) {
  const int fd =
      openat(file.dir.fd(), file.name.c_str(),
             O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return DosErrorFromErrno(errno == ELOOP ? EACCES : errno);
  // Only the file that was looked at is cut short, never one put in its
  // place since.
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_dev != old.st_dev ||
      st.st_ino != old.st_ino || ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return error == 0 ? dos_error::kAccessDenied : DosErrorFromErrno(error);
  }
  fcntl(fd, F_SETFL, 0);  // O_NONBLOCK off again
  *created = MakeHostFile(fd, FileAccess::kReadWrite);
  return dos_error::kNone;
}

}  // namespace

int LocateHeldFile(const HostPlace& place, std::string_view name, LinkRule rule,
                   HeldFile* file, bool* missing) {
  *missing = false;
  if (name == "." || name == "..") return dos_error::kAccessDenied;
  HeldDirectory dir;
  if (const int error = HoldPlace(place, rule, &dir);
      error != dos_error::kNone) {
    return error;
  }
  std::string host_name = HostNameFromDos(name);
  struct stat st {};
  if (fstatat(dir.fd(), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    const int error = ResolveName(dir.path(), name, &host_name);
    if (error == dos_error::kFileNotFound) {
      host_name = HostNameFromDos(name);
    } else if (error != dos_error::kNone) {
      return error;
    }
  }
  file->dir = std::move(dir);
  file->name = std::move(host_name);
  if (rule == LinkRule::kTrustedLinks) {
    if (const int error = FollowFinalLinks(rule, &file->dir, &file->name);
        error != dos_error::kNone) {
      return error;
    }
  }
  *missing = fstatat(file->dir.fd(), file->name.c_str(), &st, 0) != 0 &&
             (errno == ENOENT || errno == ENOTDIR);
  return dos_error::kNone;
}

int LocateHostFile(std::string_view host_path, LinkRule rule, HeldFile* file,
                   bool* missing) {
  *missing = false;
  std::string directory;
  std::string name;
  SplitHostFilePath(host_path, &directory, &name);
  if (name.empty()) return dos_error::kPathNotFound;  // a directory
  if (name == "." || name == "..") return dos_error::kAccessDenied;
  if (const int error = HoldDirectory(directory, rule, &file->dir);
      error != dos_error::kNone) {
    return error;
  }
  file->name = std::move(name);
  if (rule == LinkRule::kTrustedLinks) {
    if (const int error = FollowFinalLinks(rule, &file->dir, &file->name);
        error != dos_error::kNone) {
      return error;
    }
  }
  struct stat st {};
  *missing = fstatat(file->dir.fd(), file->name.c_str(), &st, 0) != 0 &&
             (errno == ENOENT || errno == ENOTDIR);
  return dos_error::kNone;
}

std::string IdentityOf(const HeldFile& file, std::string* name_identity) {
  struct stat st {};
  std::string named;
  if (fstat(file.dir.fd(), &st) == 0) {
    // Its name as the DOS side matches names: without regard to case,
    // accented letters included.
    named = "new " + DeviceAndInode(st) + "/";
    for (char c : DosNameFromHost(file.name)) named += DosUpper(c);
  }
  if (name_identity != nullptr) *name_identity = named;
  if (fstatat(file.dir.fd(), file.name.c_str(), &st, 0) == 0) {
    return ExistingFileIdentity(st);
  }
  // Not there as spelt: a file that DOS takes for it (another case) is
  // the one it names on the DOS side.
  const std::string dos_name = DosNameFromHost(file.name);
  std::string found;
  if (dos_name.find(static_cast<char>(kNoDosForm)) == std::string::npos &&
      ResolveName(file.dir.path(), dos_name, &found) == dos_error::kNone &&
      fstatat(file.dir.fd(), found.c_str(), &st, 0) == 0) {
    return ExistingFileIdentity(st);
  }
  return named;
}

int OpenExistingFile(const HeldFile& file, FileAccess access, bool append,
                     std::unique_ptr<DosFile>* opened) {
  const int dir = file.dir.fd();
  const char* name = file.name.c_str();
  struct stat st {};
  if (fstatat(dir, name, &st, 0) != 0) {
    if (errno == ENOTDIR) return dos_error::kPathNotFound;
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    // A file named by its path is missing, or the directory on its way.
    std::string directory;
    std::string last;
    SplitHostFilePath(file.name, &directory, &last);
    return directory == "." || fstatat(dir, directory.c_str(), &st, 0) == 0
               ? dos_error::kFileNotFound
               : dos_error::kPathNotFound;
  }
  if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
  if (IsWriting(access) && !AnyWriteBit(st)) return dos_error::kAccessDenied;

  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= access == FileAccess::kRead    ? O_RDONLY
           : access == FileAccess::kWrite ? O_WRONLY
                                          : O_RDWR;
  if (append) flags |= O_APPEND;
  if (access == FileAccess::kWrite) flags |= O_NOFOLLOW;
  const int fd = openat(dir, name, flags);
  if (fd < 0) return DosErrorFromErrno(errno == ELOOP ? EACCES : errno);
  // The name may have been swapped for something else since it was looked at.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (IsWriting(access) && !AnyWriteBit(st))) {
    close(fd);
    return dos_error::kAccessDenied;
  }
  fcntl(fd, F_SETFL, append ? O_APPEND : 0);  // O_NONBLOCK off again
  *opened = MakeHostFile(fd, access);
  return dos_error::kNone;
}

int CreateReplacingFile(
    HeldFile file, std::unique_ptr<DosFile>* created, bool* in_place,
    const std::function<int(const std::string& identity,
                            const std::string& name_identity)>& accept) {
  if (in_place != nullptr) *in_place = false;
  const int dir = file.dir.fd();
  mode_t mode = 0666;  // less the umask, which open applies
  bool exists = false;
  struct stat st {};
  if (fstatat(dir, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    // A link here was put in place of the file since it was followed.
    if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
    // A disk mounted read-only is write-protected as a whole: the file on
    // it as much as a new one would be (150). A file no one may write is
    // read-only (5).
    struct statvfs disk {};
    if (fstatvfs(dir, &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0) {
      return DosErrorFromErrno(EROFS);
    }
    if (IsReadOnlyFile(st, dir, file.name.c_str())) {
      return dos_error::kAccessDenied;
    }
    exists = true;
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    return DosErrorFromErrno(errno);
  }
  if (accept) {
    std::string name_identity;
    const std::string identity = IdentityOf(file, &name_identity);
    if (const int refused = accept(identity, name_identity);
        refused != dos_error::kNone) {
      return refused;
    }
  }

  std::string temp;
  int fd = -1;
  const int error = MakeTemporaryFile(file.dir, mode, &temp, &fd);
  if (error == dos_error::kAccessDenied && exists) {
    // A directory this process may not write in still lets it rewrite a
    // file it may write, in place (without the safe replacement).
    const int rewritten = RewriteInPlace(file, st, created);
    if (rewritten == dos_error::kNone && in_place != nullptr) *in_place = true;
    return rewritten;
  }
  if (error == dos_error::kFileNotFound) return dos_error::kPathNotFound;
  if (error != dos_error::kNone) return error;
  if (exists) KeepPermissions(fd, st);
  *created = MakeReplacingFile(fd, std::move(file.dir), std::move(temp),
                               std::move(file.name));
  return dos_error::kNone;
}

std::string ExistingFileIdentity(const struct stat& st) {
  return "file " + DeviceAndInode(st);
}

HeldDevice::~HeldDevice() {
  if (fd_ >= 0) close(fd_);
}

std::string HeldDevice::Identity() const {
  return fd_ >= 0 && S_ISREG(st_.st_mode) ? ExistingFileIdentity(st_)
                                          : std::string();
}

bool HoldDevicePath(const std::string& host_path, HeldDevice* device) {
  constexpr std::string_view kDevices = "/dev/";
  // O_PATH: nothing is opened for reading or writing, so a FIFO or a
  // device does nothing yet.
  const int fd = open(host_path.c_str(), O_PATH | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0 || !(host_path.starts_with(kDevices) ||
                               S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    close(fd);
    return false;
  }
  if (device->fd_ >= 0) close(device->fd_);
  device->fd_ = fd;
  device->st_ = st;
  return true;
}

int OpenDeviceToWrite(const HeldDevice& device,
                      std::unique_ptr<DosFile>* opened) {
  if (device.fd_ < 0) return dos_error::kInvalidHandle;
  if (S_ISDIR(device.st_.st_mode)) return dos_error::kAccessDenied;
  // The held object opened again (through /proc, as the kernel offers):
  // at its end, so that a standard output the shell opened to append (>>)
  // keeps what it had.
  const std::string held = "/proc/self/fd/" + std::to_string(device.fd_);
  const int fd = open(held.c_str(),
                      O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENXIO && S_ISFIFO(device.st_.st_mode)) {
      NoteFailureWords(DosErrorFromErrno(error), "no process reads it");
    }
    return DosErrorFromErrno(error);
  }
  fcntl(fd, F_SETFL, O_APPEND);  // O_NONBLOCK off again
  *opened = MakeHostFile(fd, FileAccess::kWrite);
  return dos_error::kNone;
}

}  // namespace trwk
