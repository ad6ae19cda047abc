// Directories the user may not read: a drive mapped to one says so in the
// line of the run that finds no log there, and -v names each directory the
// walk could not read. Root reads everything, so a test run as root runs
// the program as "nobody".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "e2e/faults/child_run.h"
#include "e2e/program_setup.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

// Directories that may be entered but not listed, and not even entered.
constexpr mode_t kNotListed = 0311;
constexpr mode_t kSealed = 0000;

TEST(ProgramUnreadableTest, DirectoriesTheUserMayNotReadAreNamed) {
  const struct Case {
    std::string_view what;
    std::string_view drive_c;  // below the node; "" for the node itself
    int exit_code;
    std::string err;  // NODE: the node's host directory
  } cases[] = {
      {"a drive mapped to one", "LOCKED", 1,
       "tarnowick: the walk met 0 logs named Dbridge.log\n"
       "tarnowick: the walk could not read C:\\ (NODE/LOCKED): access denied\n"
       "tarnowick: can't find Dbridge.log on drive C:\\ (NODE/LOCKED): "
       "TRWK_DRIVE_C=NODE/LOCKED: access denied\n"},
      {"directories on the drive", "", 0,
       "tarnowick: the walk met 1 log named Dbridge.log\n"
       "tarnowick: the walk could not read C:\\DEEP\\SEALED "
       "(NODE/DEEP/SEALED): access denied\n"
       "tarnowick: the walk could not read C:\\LOCKED (NODE/LOCKED): access "
       "denied\n"
       "tarnowick: read C:\\DB\\DBRIDGE.LOG (NODE/DB/DBRIDGE.LOG): 1428 bytes, "
       "29 lines\n"
       "tarnowick: an end mark (byte 26) at offset 1382 ended the scan: 45 "
       "bytes after it left unread\n"
       "tarnowick: wrote C:\\MAIL\\DBFreq.log (NODE/MAIL/DBFreq.log)\n"
       "tarnowick: wrote C:\\MAIL\\TRWK.ANS (NODE/MAIL/TRWK.ANS)\n"
       "tarnowick: 8 connections counted, 5 file requests written to "
       "DBFreq.log\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.Write("LOCKED/DBRIDGE.LOG", "");
    node.MakeDir("DEEP/SEALED");
    // The bulletin in the current directory.
    node.Write("MAIL/TRWK.CFG",
               ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ""));
    // Everything else open to the user who runs the program.
    for (const auto& [path, mode] : {std::pair{"", 0755},
                                     {"MAIL", 0777},
                                     {"MAIL/TRWK.CFG", 0666},
                                     {"DB", 0755},
                                     {"DB/DBRIDGE.LOG", 0644},
                                     {"DEEP", 0755}}) {
      ASSERT_EQ(chmod(node.Path(path).c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(chmod(node.Path("LOCKED").c_str(), kNotListed), 0);
    ASSERT_EQ(chmod(node.Path("DEEP/SEALED").c_str(), kSealed), 0);

    ChildRun run = RunOnNode(node, "");
    if (!c.drive_c.empty()) {
      // C: the directory, D: the node, where the run works.
      run.env = {{"TRWK_DRIVE_C", node.Path(c.drive_c)},
                 {"TRWK_DRIVE_D", node.path()}};
    }
    run.args = {"--keep-config", "--drive=C", "-v"};
    run.as_nobody = true;  // when root; otherwise as the user
    const ChildOutcome outcome = RunChild(run);
    EXPECT_EQ(outcome.status.Describe(), Ended(c.exit_code))
        << Describe(outcome);
    std::string err = c.err;
    for (std::size_t at; (at = err.find("NODE")) != std::string::npos;) {
      err.replace(at, 4, node.path());
    }
    EXPECT_EQ(outcome.err, err);
    EXPECT_EQ(node.Exists("MAIL/TRWK.ANS"), c.exit_code == 0);

    // Open again, for the node to be removed.
    chmod(node.Path("LOCKED").c_str(), 0755);
    chmod(node.Path("DEEP/SEALED").c_str(), 0755);
  }
}

}  // namespace
}  // namespace trwk::e2e
