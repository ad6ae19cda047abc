#include "dosfs/dos_error.h"

#include <cerrno>

#include "ports/file_system.h"

namespace trwk {

namespace {

// DOS device errors are 150 plus the driver's error code.
constexpr int Device(int code) { return dos_error::kDeviceBase + code; }
constexpr int kWriteProtected = Device(0);
constexpr int kNotReady = Device(2);
constexpr int kDataError = Device(4);  // the disk's data check failed
constexpr int kSeekError = Device(6);
constexpr int kUnknownMedia = Device(7);

struct Mapping {
  int error;
  int dos;
};

constexpr Mapping kTable[] = {
    {ENOENT, dos_error::kFileNotFound},
    {ENOTDIR, dos_error::kPathNotFound},
    {ENAMETOOLONG, dos_error::kPathNotFound},
    {ELOOP, dos_error::kPathNotFound},
    {EMFILE, dos_error::kTooManyOpenFiles},
    {ENFILE, dos_error::kTooManyOpenFiles},
    {EACCES, dos_error::kAccessDenied},
    {EPERM, dos_error::kAccessDenied},
    {EISDIR, dos_error::kAccessDenied},
    {ETXTBSY, dos_error::kAccessDenied},
    {EBUSY, dos_error::kAccessDenied},
    {EEXIST, dos_error::kAccessDenied},
    {EBADF, dos_error::kAccessDenied},  // a write on a handle opened to read
    {ENOSPC, dos_error::kWriteError},
    {EDQUOT, dos_error::kWriteError},
    {EFBIG, dos_error::kWriteError},
    {EROFS, kWriteProtected},
    {ENXIO, kNotReady},
    {ENODEV, kNotReady},
    {ENOMEDIUM, kNotReady},
    {EAGAIN, kNotReady},
    {ETIMEDOUT, kNotReady},
    {EUCLEAN, kDataError},
    {EBADMSG, kDataError},
    {ESPIPE, kSeekError},
    {EMEDIUMTYPE, kUnknownMedia},
    {EIO, dos_error::kGeneralFailure},
};

}  // namespace

int DosErrorFromErrno(int error) {
  if (error == 0) return dos_error::kNone;
  for (const Mapping& m : kTable) {
    if (m.error == error) return m.dos;
  }
  return dos_error::kGeneralFailure;
}

}  // namespace trwk
