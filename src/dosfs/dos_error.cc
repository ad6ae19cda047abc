/*
 * Translates host errors by a linear search of a constant table, with zero answered before the
 * search. Several host errors share one DOS number, so a result cannot be turned back into its
 * errno.
 */
#include "dosfs/dos_error.h"

#include <cerrno>

#include "dos/dos_error_names.h"

namespace trwk {

namespace {

struct Mapping {
  int error;
  int dos;
};

// The first matching row wins, so a second row for the same errno would have no effect. The EIO
// row gives what the fallback would give anyway.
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
    {EROFS, dos_error::kWriteProtected},
    {ENXIO, dos_error::kNotReady},
    {ENODEV, dos_error::kNotReady},
    {ENOMEDIUM, dos_error::kNotReady},
    {EAGAIN, dos_error::kNotReady},
    {ETIMEDOUT, dos_error::kNotReady},
    {EUCLEAN, dos_error::kDataError},
    {EBADMSG, dos_error::kDataError},
    {ESPIPE, dos_error::kSeekError},
    {EMEDIUMTYPE, dos_error::kUnknownMedia},
    {EIO, dos_error::kGeneralFailure},
};

}  // namespace

int DosErrorFromErrno(int error) {
  if (error == 0) return dos_error::kNone;
  for (const Mapping& m : kTable) {
    if (m.error == error) return m.dos;
  }
  // EINVAL, for example, has no row and ends here, while EISDIR has left the loop as
  // kAccessDenied.
  return dos_error::kGeneralFailure;
}

}  // namespace trwk
