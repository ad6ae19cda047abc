/*
 * Lets one run at a time hold a folder, by way of a named Windows mutex. A lock starts with just
 * the folder's path; the first TryTake or Take opens the mutex through Open, which gets the name
 * from MutexName, and the handle then stays until the destructor. TryTake and Take differ only in
 * how long Lock waits. On kUnavailable the reason is left in unavailable_, and a later attempt
 * opens the mutex anew if there is no handle yet.
 */
#include "win/win_directory_lock.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "win/win_host.h"
#include "win/win_text.h"

namespace trwk {

namespace {

// The mutex's name for the folder `folder`: its volume's serial number and
// its file index; empty when the folder cannot be opened (`error` says why).
std::wstring MutexName(const std::wstring& folder, DWORD* error) {
  // Access 0 is enough to ask for the folder's identity, full sharing leaves other programs free
  // to use it, and CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle = CreateFileW(
      folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // The error is read before CloseHandle, which could replace it.
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  *error = known ? 0 : GetLastError();
  CloseHandle(handle);
  if (!known) return {};
  wchar_t name[80];
  std::swprintf(name, sizeof name / sizeof name[0],
                L"tarnowick-run-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

// The system's words for a Windows error code, without the line end.
std::string ErrorWords(DWORD error) {
  wchar_t* text = nullptr;
  // On failure text stays null and length 0, so words ends up empty and the number stands in, as
  // in "error 99999".
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text != nullptr ? text : L"", length);
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  if (words.empty()) words = L"error " + std::to_wstring(error);
  return Utf8FromWide(words);
}

class MutexDirectoryLock : public DirectoryLock {
 public:
  explicit MutexDirectoryLock(std::wstring folder)
      : folder_(std::move(folder)) {}
  MutexDirectoryLock(const MutexDirectoryLock&) = delete;
  MutexDirectoryLock& operator=(const MutexDirectoryLock&) = delete;
  ~MutexDirectoryLock() override {
    if (mutex_ == nullptr) return;
    // Only the thread that owns a mutex can release it, so a taken lock must be destroyed on the
    // thread that took it.
    if (taken_) ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

  Attempt TryTake() override { return Lock(0); }
  Attempt Take() override { return Lock(INFINITE); }
  std::string DirectoryName() const override { return Utf8FromWide(folder_); }
  std::string Unavailable() const override { return unavailable_; }

 private:
  Attempt Lock(DWORD wait) {
    if (mutex_ == nullptr && !Open()) return Attempt::kUnavailable;
    switch (WaitForSingleObject(mutex_, wait)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // its last holder ended without letting it go
        taken_ = true;
        return Attempt::kTaken;
      case WAIT_TIMEOUT:
        return Attempt::kBusy;
      default:
        unavailable_ = ErrorWords(GetLastError());
        return Attempt::kUnavailable;
    }
  }

  // The folder's mutex, made by the first run: in the namespace of every
  // session (a scheduled task runs in another one than the user's), else
  // in this session's.
  bool Open() {
    DWORD error = 0;
    const std::wstring name = MutexName(folder_, &error);
    if (name.empty()) {
      unavailable_ = "cannot open it: " + ErrorWords(error);
      return false;
    }
    for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
      // FALSE leaves the mutex unowned: opening it, new or existing, takes nothing until Lock
      // waits on it.
      mutex_ = CreateMutexW(nullptr, FALSE, (space + name).c_str());
      if (mutex_ != nullptr) return true;
      error = GetLastError();
      // The name is in use but closed to this user; going on to Local would make a different mutex
      // and let both runs into the folder.
      if (error == ERROR_ACCESS_DENIED) break;
    }
    unavailable_ = error == ERROR_ACCESS_DENIED
                       ? "another user's run holds its lock"
                       : ErrorWords(error);
    return false;
  }

  std::wstring folder_;
  HANDLE mutex_ = nullptr;
  bool taken_ = false;
  std::string unavailable_;
};

}  // namespace

std::unique_ptr<DirectoryLock> CreateWindowsWorkingDirectoryLock() {
  return std::make_unique<MutexDirectoryLock>(CurrentWindowsDirectory());
}

std::unique_ptr<DirectoryLock> CreateWindowsDirectoryLock(
    const std::wstring& folder) {
  return std::make_unique<MutexDirectoryLock>(folder);
}

bool StandardErrorIsConsole() {
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, so success alone tells a console; the mode is not
  // used.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace trwk
