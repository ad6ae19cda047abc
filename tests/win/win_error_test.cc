// Windows error codes as the DOS error numbers the run-time error report
// shows, the same numbers the POSIX build gives for the same faults.

#include "win/win_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "ports/file_system.h"

namespace trwk {
namespace {

// Several Windows codes may share one DOS number: a bad name and a bad drive both become path not
// found, and a sharing violation counts as access denied.
TEST(WinErrorTest, WindowsErrorsBecomeDosErrors) {
  struct Case {
    DWORD windows;
    int dos;
  };
  // The device errors with plain numbers lie 131 above their Windows codes: ERROR_WRITE_PROTECT is
  // 19 and gives 150, ERROR_CRC is 23 and gives 154. The 999999 row shows that an unknown code
  // ends as a general failure instead of passing through.
  for (const Case& c : {
           Case{ERROR_SUCCESS, dos_error::kNone},
           Case{ERROR_FILE_NOT_FOUND, dos_error::kFileNotFound},
           Case{ERROR_PATH_NOT_FOUND, dos_error::kPathNotFound},
           Case{ERROR_INVALID_NAME, dos_error::kPathNotFound},
           Case{ERROR_INVALID_DRIVE, dos_error::kPathNotFound},
           Case{ERROR_TOO_MANY_OPEN_FILES, dos_error::kTooManyOpenFiles},
           Case{ERROR_ACCESS_DENIED, dos_error::kAccessDenied},
           Case{ERROR_SHARING_VIOLATION, dos_error::kAccessDenied},
           Case{ERROR_INVALID_HANDLE, dos_error::kInvalidHandle},
           Case{ERROR_NO_MORE_FILES, dos_error::kNoMoreFiles},
           Case{ERROR_DISK_FULL, dos_error::kWriteError},
           Case{ERROR_HANDLE_DISK_FULL, dos_error::kWriteError},
           Case{ERROR_WRITE_PROTECT, 150},
           Case{ERROR_NOT_READY, 152},
           Case{ERROR_CRC, 154},
           Case{ERROR_SEEK, 156},
           Case{ERROR_SECTOR_NOT_FOUND, 158},
           Case{ERROR_GEN_FAILURE, dos_error::kGeneralFailure},
           Case{ERROR_NOT_ENOUGH_MEMORY, dos_error::kGeneralFailure},
           Case{999999, dos_error::kGeneralFailure},
       }) {
    // The rows have no names, so the Windows code is printed to tell which one failed.
    EXPECT_EQ(DosErrorFromWindows(c.windows), c.dos) << c.windows;
  }
}

}  // namespace
}  // namespace trwk
