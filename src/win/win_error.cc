#include "win/win_error.h"

#include <windows.h>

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
constexpr int kSectorNotFound = Device(8);
constexpr int kWriteFault = Device(10);
constexpr int kReadFault = Device(11);

struct Mapping {
  DWORD error;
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
    {ERROR_WRITE_PROTECT, kWriteProtected},
    {ERROR_NOT_READY, kNotReady},
    {ERROR_DEVICE_NOT_CONNECTED, kNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, kNotReady},
    {ERROR_SEM_TIMEOUT, kNotReady},
    {ERROR_CRC, kDataError},
    {ERROR_FILE_CORRUPT, kDataError},
    {ERROR_SEEK, kSeekError},
    {ERROR_NEGATIVE_SEEK, kSeekError},
    {ERROR_NOT_DOS_DISK, kUnknownMedia},
    {ERROR_UNRECOGNIZED_MEDIA, kUnknownMedia},
    {ERROR_SECTOR_NOT_FOUND, kSectorNotFound},
    {ERROR_WRITE_FAULT, kWriteFault},
    {ERROR_READ_FAULT, kReadFault},
    {ERROR_GEN_FAILURE, dos_error::kGeneralFailure},
    {ERROR_IO_DEVICE, dos_error::kGeneralFailure},
};

}  // namespace

int DosErrorFromWindows(unsigned long error) {
  if (error == ERROR_SUCCESS) return dos_error::kNone;
  for (const Mapping& m : kTable) {
    if (m.error == error) return m.dos;
  }
  return dos_error::kGeneralFailure;
}

}  // namespace trwk
