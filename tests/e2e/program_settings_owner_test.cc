// TRWK.CFG left by a first run as root and read by the nightly run as
// another user: the record is opened to be read and written, so the run
// ends as it always did (run-time error 5), and the line on standard error
// says what the record needs and how to give it that.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

TEST(ProgramSettingsOwnerTest, ReadOnlyRecordSaysHowToLetTheUserWriteIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
  const passwd* nobody = getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr) << "no user " << kNobody;
  const std::string user = nobody->pw_name;

  TempDir node;
  PlantLog(node, "DB/DBRIDGE.LOG");
  const std::string settings =
      ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL");
  node.Write("MAIL/TRWK.CFG", settings);  // root's, 0644: readable only
  chmod(node.Path("MAIL/TRWK.CFG").c_str(), 0644);
  chmod(node.path().c_str(), 0755);
  chmod(node.Path("MAIL").c_str(), 0777);
  chmod(node.Path("DB").c_str(), 0755);
  chmod(node.Path("DB/DBRIDGE.LOG").c_str(), 0644);

  ChildRun run = RunOnNode(node, "");
  run.args = {"--keep-config", "--drive=C"};
  run.as_nobody = true;
  const ChildOutcome denied = RunChild(run);
  EXPECT_EQ(denied.status.Describe(), Ended(5)) << Describe(denied);
  EXPECT_EQ(denied.out, RuntimeError(5, "0001:0030"));
  const std::string host = node.Path("MAIL/TRWK.CFG");
  EXPECT_EQ(denied.err,
            "tarnowick: can't open C:\\MAIL\\TRWK.CFG (" + host +
                "): access denied: the record must be writable by the user "
                "who runs the program (" +
                user + "): as root, chown " + user + " " + host +
                "; or, as its owner, chmod u+w " + host + "\n");
  EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), settings);
  EXPECT_FALSE(node.Exists("MAIL/DBFreq.log"));

  // What the line says is enough: the record given to the user, the same
  // run goes through and leaves the record as it was.
  ASSERT_EQ(chown(host.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
  const ChildOutcome allowed = RunChild(run);
  EXPECT_EQ(allowed.status.Describe(), Ended(0)) << Describe(allowed);
  EXPECT_EQ(allowed.err, "");
  EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), settings);
  EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
}

}  // namespace
}  // namespace trwk::e2e
