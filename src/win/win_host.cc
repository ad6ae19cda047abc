/*
 * Builds the file system from the process's surroundings: the current directory is read once and
 * serves both the drive settings and the drives, and Variable is handed over as the lookup for
 * environment variables.
 */
#include "win/win_host.h"

#include <windows.h>

#include <optional>
#include <string>

#include "win/win_drives.h"
#include "win/win_file_system.h"

namespace trwk {

namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  // On success length leaves out the terminator that size counts: four characters give size 5,
  // length 4. A length of size or more means the value grew in between, and the result is empty.
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

std::wstring CurrentWindowsDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, dir.data());
  dir.resize(length < size ? length : 0);
  return dir;
}

std::unique_ptr<FileSystem> CreateWindowsFileSystemFromEnvironment() {
  const std::wstring current = CurrentWindowsDirectory();
  return CreateWindowsFileSystem(
      WinDrives(DriveSettingsFromVariables(Variable, current), current));
}

}  // namespace trwk
