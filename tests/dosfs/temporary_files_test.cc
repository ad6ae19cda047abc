#include "dosfs/temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/pending_block.h"
#include "dosfs/pending_write.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

class TemporaryFilesTest : public ::testing::Test {
 protected:
  ~TemporaryFilesTest() override { RemoveTemporaryFilesBeforeDeath(); }
  std::string PathOf(const char* name) const { return tree_.Path(name); }
  testing::TempTree tree_;
};

// What a signal finds: the files in flight, not those renamed or removed
// already, nor one that was someone else's.
TEST_F(TemporaryFilesTest, ASignalRemovesOnlyTheFilesInFlight) {
  tree_.Write(".trwk-taken", "someone else's");
  tree_.Write("TRWK.ANS", "old");
  const int in_flight = CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-1"), 0644);
  const int renamed = CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-2"), 0644);
  const int removed = CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-3"), 0644);
  ASSERT_GE(in_flight, 0);
  ASSERT_GE(renamed, 0);
  ASSERT_GE(removed, 0);
  EXPECT_LT(CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-taken"), 0644), 0);
  ASSERT_EQ(write(renamed, "new", 3), 3);
  EXPECT_EQ(
      RenameTemporaryFile(AT_FDCWD, PathOf(".trwk-2"), PathOf("TRWK.ANS")), 0);
  RemoveTemporaryFile(AT_FDCWD, PathOf(".trwk-3"));
  for (int fd : {in_flight, renamed, removed}) close(fd);

  RemoveTemporaryFilesBeforeDeath();
  EXPECT_FALSE(tree_.Exists(".trwk-1"));
  EXPECT_EQ(tree_.Read("TRWK.ANS"), "new");
  EXPECT_EQ(tree_.Read(".trwk-taken"), "someone else's");
}

TEST_F(TemporaryFilesTest, AFailedRenameKeepsTheFileInFlight) {
  const int fd = CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-1"), 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_NE(
      RenameTemporaryFile(AT_FDCWD, PathOf(".trwk-1"), PathOf("NO/SUCH/FILE")),
      0);
  EXPECT_TRUE(tree_.Exists(".trwk-1"));
  RemoveTemporaryFilesBeforeDeath();
  EXPECT_FALSE(tree_.Exists(".trwk-1"));
}

// A fault of the processor cannot wait for the program's own write of the
// pending block: the files are settled without it, and it is not put off.
TEST_F(TemporaryFilesTest, AFaultDuringTheBlocksOwnWriteIsNotPutOff) {
  const int fd = CreateTemporaryFile(AT_FDCWD, PathOf(".trwk-1"), 0644);
  ASSERT_GE(fd, 0);
  tree_.Write("DBFreq.log", "header\r\n");
  const int log = open(PathOf("DBFreq.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  char block[] = "record\r\n";
  WatchPendingBlock(log, block);
  SetPendingBlockSize(8);
  BeginPendingBlockWrite();
  EXPECT_FALSE(SettleFilesBeforeDeath(SIGTERM, true));  // put off
  EXPECT_TRUE(tree_.Exists(".trwk-1"));
  EXPECT_TRUE(SettleFilesBeforeDeath(SIGSEGV, false));
  EXPECT_FALSE(tree_.Exists(".trwk-1"));
  EXPECT_EQ(tree_.Read("DBFreq.log"), "header\r\n");  // the program's to write
  UnwatchPendingBlock();
  // The put-off SIGTERM comes again at the end of the write: ignored here.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGTERM, &ignore, &before);
  EndPendingBlockWrite();
  sigaction(SIGTERM, &before, nullptr);
  close(log);
  close(fd);
}

}  // namespace
}  // namespace trwk
