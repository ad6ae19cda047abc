/*
 * Translates Windows error codes into DOS error numbers through one fixed table, scanned from top
 * to bottom. The file system code passes it GetLastError() after a failed call and hands the
 * result on as its own return value. It keeps no state, so the answer depends on the code alone.
 */
#include "win/win_error.h"

#include <windows.h>

#include "dos/dos_error_names.h"

namespace trwk {

namespace {

struct Mapping {
  DWORD error;
  // Many Windows codes share one DOS number, so the table cannot be read backwards:
  // ERROR_SHARING_VIOLATION and ERROR_FILE_EXISTS both give kAccessDenied.
  int dos;
};

// Windows kept the DOS numbers for the errors DOS had; the newer codes
// fall to the DOS error that a DOS program would have seen.
constexpr Mapping kTable[] = {
    {ERROR_FILE_NOT_FOUND, dos_error::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, dos_error::kPathNotFound},
    {ERROR_INVALID_DRIVE, dos_error::kPathNotFound},
    {ERROR_INVALID_NAME, dos_error::kPathNotFound},
    {ERROR_BAD_PATHNAME, dos_error::kPathNotFound},
    {ERROR_DIRECTORY, dos_error::kPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, dos_error::kPathNotFound},
    {ERROR_BAD_NETPATH, dos_error::kPathNotFound},
    {ERROR_BAD_NET_NAME, dos_error::kPathNotFound},
    {ERROR_CANT_RESOLVE_FILENAME, dos_error::kPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, dos_error::kTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, dos_error::kAccessDenied},
    {ERROR_SHARING_VIOLATION, dos_error::kAccessDenied},
    {ERROR_LOCK_VIOLATION, dos_error::kAccessDenied},
    {ERROR_CURRENT_DIRECTORY, dos_error::kAccessDenied},
    {ERROR_FILE_EXISTS, dos_error::kAccessDenied},
    {ERROR_ALREADY_EXISTS, dos_error::kAccessDenied},
    {ERROR_USER_MAPPED_FILE, dos_error::kAccessDenied},
    {ERROR_INVALID_HANDLE, dos_error::kInvalidHandle},
    {ERROR_NO_MORE_FILES, dos_error::kNoMoreFiles},
    {ERROR_HANDLE_EOF, dos_error::kReadError},
    {ERROR_HANDLE_DISK_FULL, dos_error::kWriteError},
    {ERROR_DISK_FULL, dos_error::kWriteError},
    {ERROR_FILE_TOO_LARGE, dos_error::kWriteError},
    {ERROR_WRITE_PROTECT, dos_error::kWriteProtected},
    {ERROR_NOT_READY, dos_error::kNotReady},
    {ERROR_DEVICE_NOT_CONNECTED, dos_error::kNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, dos_error::kNotReady},
    {ERROR_SEM_TIMEOUT, dos_error::kNotReady},
    {ERROR_CRC, dos_error::kDataError},
    {ERROR_FILE_CORRUPT, dos_error::kDataError},
    {ERROR_SEEK, dos_error::kSeekError},
    {ERROR_NEGATIVE_SEEK, dos_error::kSeekError},
    {ERROR_NOT_DOS_DISK, dos_error::kUnknownMedia},
    {ERROR_UNRECOGNIZED_MEDIA, dos_error::kUnknownMedia},
    {ERROR_SECTOR_NOT_FOUND, dos_error::kSectorNotFound},
    {ERROR_WRITE_FAULT, dos_error::kWriteFault},
    {ERROR_READ_FAULT, dos_error::kReadFault},
    {ERROR_GEN_FAILURE, dos_error::kGeneralFailure},
    {ERROR_IO_DEVICE, dos_error::kGeneralFailure},
};

}  // namespace

int DosErrorFromWindows(unsigned long error) {
  // Success has no row in the table; without this test, 0 would fall through to the general
  // failure at the end.
  if (error == ERROR_SUCCESS) return dos_error::kNone;
  for (const Mapping& m : kTable) {
    // The first match wins, so a second row for the same Windows code would have no effect.
    if (m.error == error) return m.dos;
  }
  // ERROR_GEN_FAILURE and ERROR_IO_DEVICE have rows with this same result, so a caller cannot tell
  // them from a code the table lacks.
  return dos_error::kGeneralFailure;
}

}  // namespace trwk
