// The Windows lock on a run's working folder: a mutex named by the folder's
// identity, so that every spelling of the folder leads to the same lock.
// A mutex belongs to the thread that took it: a second run is played by
// another thread.

#include "win/win_directory_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "ports/directory_lock.h"

namespace trwk {
namespace {

using Attempt = DirectoryLock::Attempt;

// What a lock on `folder`, tried on a thread of its own, gives; the lock
// goes with the thread.
Attempt TryFromOtherThread(const std::wstring& folder) {
  Attempt attempt = Attempt::kUnavailable;
  std::thread([&folder, &attempt] {
    attempt = CreateWindowsDirectoryLock(folder)->TryTake();
  }).join();
  return attempt;
}

class WinDirectoryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    root_ = std::wstring(temp) + L"trwk-lock-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((root_ + L"\\BBS").c_str(), nullptr));
  }
  void TearDown() override {
    RemoveDirectoryW((root_ + L"\\BBS").c_str());
    RemoveDirectoryW(root_.c_str());
  }

  std::wstring root_;
};

// Held by one run, the folder is busy for another, by any spelling of it;
// a folder inside it is another lock. Let go, it is free again.
TEST_F(WinDirectoryLockTest, SecondLockIsBusyWhileFirstIsHeld) {
  const std::wstring bbs = root_ + L"\\BBS";
  auto first = CreateWindowsDirectoryLock(bbs);
  ASSERT_EQ(first->TryTake(), Attempt::kTaken) << first->Unavailable();
  std::wstring lower = bbs;
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  const struct Spelling {
    const char* name;
    std::wstring folder;
  } spellings[] = {
      {"as taken", bbs},
      {"in lower case", lower},
      {"with a closing backslash", bbs + L"\\"},
      {"through its parent", bbs + L"\\..\\BBS"},
  };
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.name);
    EXPECT_EQ(TryFromOtherThread(spelling.folder), Attempt::kBusy);
  }
  EXPECT_EQ(TryFromOtherThread(root_), Attempt::kTaken);
  first.reset();
  EXPECT_EQ(TryFromOtherThread(bbs), Attempt::kTaken);
}

// A run that ends without letting go (the program never does: the system
// lets it go with the process) leaves the lock free for the next one.
TEST_F(WinDirectoryLockTest, LockOfAnEndedHolderIsTaken) {
  const std::wstring bbs = root_ + L"\\BBS";
  std::thread([&bbs] {
    auto lock = CreateWindowsDirectoryLock(bbs);
    ASSERT_EQ(lock->TryTake(), Attempt::kTaken);
    // The mutex is left owned by the thread as it ends.
    [[maybe_unused]] DirectoryLock* const kept = lock.release();
  }).join();
  auto next = CreateWindowsDirectoryLock(bbs);
  EXPECT_EQ(next->TryTake(), Attempt::kTaken);
}

// A folder that is not there cannot be locked: the run goes on without it.
TEST_F(WinDirectoryLockTest, MissingFolderIsUnavailable) {
  auto lock = CreateWindowsDirectoryLock(root_ + L"\\GONE");
  EXPECT_EQ(lock->TryTake(), Attempt::kUnavailable);
  EXPECT_EQ(lock->Unavailable().rfind("cannot open it: ", 0), 0u)
      << lock->Unavailable();
}

}  // namespace
}  // namespace trwk
