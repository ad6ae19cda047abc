#include "dosfs/pending_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/pending_block.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

volatile std::sig_atomic_t g_signals_seen = 0;
void CountSignal(int) { g_signals_seen = g_signals_seen + 1; }

class PendingWriteTest : public ::testing::Test {
 protected:
  PendingWriteTest() {
    tree_.Write("DBFreq.log", "header\r\n");
    fd_ = open(tree_.Path("DBFreq.log").c_str(), O_WRONLY | O_APPEND);
  }
  ~PendingWriteTest() override {
    UnwatchPendingBlock();
    close(fd_);
  }
  testing::TempTree tree_;
  int fd_ = -1;
  char block_[64] = "rec 1\r\nrec 2\r\nrec 3 half";
};

TEST_F(PendingWriteTest, TheWholeRecordsCollectedReachTheFileOnce) {
  ASSERT_GE(fd_, 0);
  WatchPendingBlock(fd_, block_);
  SetPendingBlockSize(14);  // two whole records; the third is being added
  EXPECT_TRUE(WritePendingBlockBeforeDeath(SIGTERM));
  EXPECT_TRUE(WritePendingBlockBeforeDeath(SIGHUP));  // nothing left to add
  EXPECT_EQ(tree_.Read("DBFreq.log"), "header\r\nrec 1\r\nrec 2\r\n");
}

TEST_F(PendingWriteTest, NothingIsWrittenOnceTheBlockIsNoLongerWatched) {
  WatchPendingBlock(fd_, block_);
  SetPendingBlockSize(14);
  UnwatchPendingBlock();
  EXPECT_TRUE(WritePendingBlockBeforeDeath(SIGTERM));
  EXPECT_EQ(tree_.Read("DBFreq.log"), "header\r\n");
}

TEST_F(PendingWriteTest, ASignalDuringTheProgramsOwnWriteWaitsForIt) {
  // The program writes the block itself; a signal meanwhile must neither
  // write it a second time nor be lost: it comes again once the write is
  // done, and then finds nothing pending.
  struct sigaction counting {};
  counting.sa_handler = CountSignal;
  sigemptyset(&counting.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, &counting, &before), 0);
  g_signals_seen = 0;
  WatchPendingBlock(fd_, block_);
  SetPendingBlockSize(14);
  BeginPendingBlockWrite();
  EXPECT_FALSE(WritePendingBlockBeforeDeath(SIGUSR1));
  ASSERT_EQ(write(fd_, block_, 14), 14);
  SetPendingBlockSize(0);
  EXPECT_EQ(g_signals_seen, 0);
  EndPendingBlockWrite();
  EXPECT_EQ(g_signals_seen, 1);  // sent again
  EXPECT_TRUE(WritePendingBlockBeforeDeath(SIGUSR1));
  EXPECT_EQ(tree_.Read("DBFreq.log"), "header\r\nrec 1\r\nrec 2\r\n");
  sigaction(SIGUSR1, &before, nullptr);
}

}  // namespace
}  // namespace trwk
