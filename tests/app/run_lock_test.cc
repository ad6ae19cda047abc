// One run at a time in a working directory: how a run takes its lock on
// the directory, what it says while it waits, and what -v is told.

#include "app/run_lock.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/verbose_report.h"
#include "ports/directory_lock.h"

namespace trwk {
namespace {

using Attempt = DirectoryLock::Attempt;

// A lock whose attempts give what the test says, in turn.
class ScriptedLock : public DirectoryLock {
 public:
  ScriptedLock(Attempt try_take, Attempt take)
      : try_take_(try_take), take_(take) {}

  Attempt TryTake() override {
    calls.push_back("try");
    return try_take_;
  }
  Attempt Take() override {
    calls.push_back("take");
    return take_;
  }
  std::string DirectoryName() const override { return "/srv/bbs"; }
  std::string Unavailable() const override {
    return "its file system does not support locks";
  }

  std::vector<std::string> calls;

 private:
  Attempt try_take_;
  Attempt take_;
};

TEST(RunLockTest, FreeDirectoryIsTakenAtOnce) {
  ScriptedLock lock(Attempt::kTaken, Attempt::kTaken);
  std::ostringstream notices;
  RunFacts facts;
  LockWorkingDirectory(lock, &notices, facts);
  EXPECT_EQ(lock.calls, (std::vector<std::string>{"try"}));
  EXPECT_EQ(notices.str(), "");
  EXPECT_EQ(facts.lock_directory, "/srv/bbs");
  EXPECT_FALSE(facts.lock_waited);
  EXPECT_EQ(facts.lock_unavailable, "");
  EXPECT_EQ(VerboseReport(facts), "");
}

// Held by another run: one line before the wait, where it is shown; -v says
// afterwards that the run waited.
TEST(RunLockTest, BusyDirectoryIsWaitedFor) {
  ScriptedLock lock(Attempt::kBusy, Attempt::kTaken);
  std::ostringstream notices;
  RunFacts facts;
  LockWorkingDirectory(lock, &notices, facts);
  EXPECT_EQ(lock.calls, (std::vector<std::string>{"try", "take"}));
  EXPECT_EQ(notices.str(),
            "tarnowick: another run is working in /srv/bbs; waiting for it "
            "to end\n");
  EXPECT_TRUE(facts.lock_waited);
  EXPECT_EQ(facts.lock_unavailable, "");
  EXPECT_EQ(VerboseReport(facts),
            "tarnowick: waited for another run in /srv/bbs to end\n");
}

// Standard error is not a terminal (cron): the run waits without a word.
TEST(RunLockTest, WaitIsSilentWithoutTerminal) {
  ScriptedLock lock(Attempt::kBusy, Attempt::kTaken);
  RunFacts facts;
  LockWorkingDirectory(lock, nullptr, facts);
  EXPECT_EQ(lock.calls, (std::vector<std::string>{"try", "take"}));
  EXPECT_TRUE(facts.lock_waited);
}

// A lock the host cannot take: the run goes on without it, and -v says so.
TEST(RunLockTest, UnavailableLockIsGoneWithout) {
  ScriptedLock lock(Attempt::kUnavailable, Attempt::kTaken);
  std::ostringstream notices;
  RunFacts facts;
  LockWorkingDirectory(lock, &notices, facts);
  EXPECT_EQ(lock.calls, (std::vector<std::string>{"try"}));
  EXPECT_EQ(notices.str(), "");
  EXPECT_FALSE(facts.lock_waited);
  EXPECT_EQ(VerboseReport(facts),
            "tarnowick: went on without locking /srv/bbs: its file system "
            "does not support locks\n");
}

// Busy, and then the wait itself fails: the run goes on without the lock
// and has not waited for the other run to end.
TEST(RunLockTest, FailedWaitIsGoneWithout) {
  ScriptedLock lock(Attempt::kBusy, Attempt::kUnavailable);
  RunFacts facts;
  LockWorkingDirectory(lock, nullptr, facts);
  EXPECT_FALSE(facts.lock_waited);
  EXPECT_EQ(facts.lock_unavailable, "its file system does not support locks");
}

}  // namespace
}  // namespace trwk
