// The fault library's pause: a run held just before a chosen call until the
// test lets it go on, so that a test can act at that moment without timing.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// A nightly run in C:\BBS (the stored TRWK.CFG: bulletin BULLETIN.ANS
// there) that reads the sample week's log, held at an open of DBFreq.log:
// the first one adds the first record (the header is written by then,
// under a temporary name renamed over the old file); the second, after the
// one skipped, reads the whole file back for the JSON report. Either way
// the bulletin is not made yet and the run is still going; let go, it ends
// as a run that was never held.
TEST(ProgramHeldTest, RunIsHeldBeforeTheCallUntilResumed) {
  const struct Case {
    const char* name;
    int skip;
    bool records_written;  // when held
  } cases[] = {
      {"first record", 0, false},
      {"read back for the report", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir node;
    const TempDir markers;
    node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    PlantLog(node, "DB/DBRIDGE.LOG");
    ChildRun run;
    run.program = ProgramPath();
    run.working_dir = node.Path("BBS");
    run.env = {{"TRWK_DRIVE_C", node.path()}};
    run.args = {"--keep-config", "--drive=C", "--log=../DB/DBRIDGE.LOG",
                "--json"};
    PauseAt(&run, "open", "DBFreq.log", markers.path(), c.skip);
    std::future<ChildOutcome> done = RunChildInBackground(run);
    const bool held = WaitUntilPaused(run);
    EXPECT_TRUE(held) << "the run was not held";
    const std::string held_freq_log = node.Read("BBS/DBFreq.log");
    if (held) {
      EXPECT_NE(FreqLogHeader(held_freq_log), "");
      EXPECT_EQ(FreqLogRecords(held_freq_log) != "", c.records_written)
          << held_freq_log;
      EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS"));
      EXPECT_EQ(done.wait_for(std::chrono::milliseconds(0)),
                std::future_status::timeout);
    }
    Resume(run);
    const ChildOutcome outcome = done.get();
    ASSERT_EQ(outcome.status, ExitStatus::Code(0)) << Describe(outcome);
    EXPECT_NE(node.Read("BBS/BULLETIN.ANS"), "");
    const std::string freq_log = node.Read("BBS/DBFreq.log");
    EXPECT_NE(FreqLogRecords(freq_log), "");
    if (c.records_written) {
      EXPECT_EQ(held_freq_log, freq_log);
    }
  }
}

}  // namespace
}  // namespace trwk::e2e
