// The POSIX lock on a run's working directory: flock on the directory
// itself, shared by every path to it, waited for when another holds it.

#include "dosfs/directory_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_tree.h"

namespace trwk {
namespace {

using Attempt = DirectoryLock::Attempt;
using testing::TempTree;

// Whether /proc/locks shows process `pid` waiting for a lock.
bool WaitingForLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode;
    long holder = 0;
    if (fields >> number >> arrow && arrow == "->" &&
        fields >> kind >> advisory >> mode >> holder && holder == pid) {
      return true;
    }
  }
  return false;
}

// A lock held on a directory keeps out a second one, through another path
// to it too (a symbolic link), and no file is made for it.
TEST(DirectoryLockTest, SecondLockIsBusyWhileFirstIsHeld) {
  TempTree tree;
  tree.MakeDir("BBS");
  std::filesystem::create_directory_symlink(tree.Path("BBS"),
                                            tree.Path("LINK"));
  auto first = CreateDirectoryLock(tree.Path("BBS").string());
  ASSERT_EQ(first->TryTake(), Attempt::kTaken) << first->Unavailable();
  for (const char* path : {"BBS", "LINK", "LINK/."}) {
    SCOPED_TRACE(path);
    auto second = CreateDirectoryLock(tree.Path(path).string());
    EXPECT_EQ(second->TryTake(), Attempt::kBusy);
  }
  EXPECT_TRUE(std::filesystem::is_empty(tree.Path("BBS")));
  first.reset();
  auto third = CreateDirectoryLock(tree.Path("LINK").string());
  EXPECT_EQ(third->TryTake(), Attempt::kTaken);
}

// Another directory has a lock of its own.
TEST(DirectoryLockTest, OtherDirectoryIsFree) {
  TempTree tree;
  tree.MakeDir("BBS");
  tree.MakeDir("BBS/SUB");
  auto first = CreateDirectoryLock(tree.Path("BBS").string());
  ASSERT_EQ(first->TryTake(), Attempt::kTaken);
  auto other = CreateDirectoryLock(tree.Path("BBS/SUB").string());
  EXPECT_EQ(other->TryTake(), Attempt::kTaken);
}

// Take waits until the holder lets go.
TEST(DirectoryLockTest, TakeWaitsForTheHolder) {
  TempTree tree;
  auto first = CreateDirectoryLock(tree.root().string());
  ASSERT_EQ(first->TryTake(), Attempt::kTaken);
  auto second = CreateDirectoryLock(tree.root().string());
  std::future<Attempt> taken =
      std::async(std::launch::async, [&second] { return second->Take(); });
  // The waiting flock shows in /proc/locks under the process's id.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!WaitingForLock(getpid()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WaitingForLock(getpid()));
  EXPECT_EQ(taken.wait_for(std::chrono::seconds(0)),
            std::future_status::timeout);
  first.reset();
  EXPECT_EQ(taken.get(), Attempt::kTaken);
}

// A directory that cannot be opened cannot be locked: the run goes on
// without the lock, and is told why.
TEST(DirectoryLockTest, MissingDirectoryIsUnavailable) {
  TempTree tree;
  auto lock = CreateDirectoryLock(tree.Path("GONE").string());
  EXPECT_EQ(lock->TryTake(), Attempt::kUnavailable);
  EXPECT_EQ(lock->Unavailable(), "cannot open it: No such file or directory");
  EXPECT_EQ(lock->DirectoryName(), tree.Path("GONE").string());
}

// The working directory's lock names the directory by its path.
TEST(DirectoryLockTest, WorkingDirectoryIsNamedByItsPath) {
  TempTree tree;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tree.root());
  auto lock = CreateWorkingDirectoryLock();
  std::filesystem::current_path(before);
  EXPECT_EQ(lock->DirectoryName(),
            std::filesystem::canonical(tree.root()).string());
}

}  // namespace
}  // namespace trwk
