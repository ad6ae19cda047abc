// Files of one run never replace each other: an output named on the command
// line that is TRWK.CFG, DBFreq.log, the log named with --log or another
// output is refused before anything is touched; an output that turns out to
// be the log the walk found, or a stored bulletin path that names TRWK.CFG,
// ends the run as access denied before anything is made. Files are compared
// as the host tells them apart, whatever the spelling.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

struct ClashCase {
  std::string_view name;
  std::vector<std::string> args;
  std::string_view ansi_file;  // the stored bulletin
  std::string_view ansi_path;
  int exit_code;
  std::string_view out;  // standard output, whole
  std::string_view err;  // standard error holds this
};

const ClashCase kClashCases[] = {
    {"PictureOverTheConfiguration",
     {"--png=trwk.cfg"},
     "TRWK.ANS",
     "C:\\BBS",
     64,
     "",
     "tarnowick: --png=trwk.cfg names the same file as TRWK.CFG; an output "
     "never replaces another file of the run\n"},
    {"PageOverTheRequestLog",
     {"--html=../MAIL/dbfreq.LOG"},
     "TRWK.ANS",
     "C:\\BBS",
     64,
     "",
     "tarnowick: --html=../MAIL/dbfreq.LOG names the same file as "
     "DBFreq.log;"},
    {"PictureAndPageOnOneFile",
     {"--png=web.out", "--html=WEB.OUT"},
     "TRWK.ANS",
     "C:\\BBS",
     64,
     "",
     "tarnowick: --html=WEB.OUT names the same file as --png=web.out;"},
    {"JsonReportOverThePage",
     {"--html=calls.out", "--json=CALLS.OUT"},
     "TRWK.ANS",
     "C:\\BBS",
     64,
     "",
     "tarnowick: --json=CALLS.OUT names the same file as --html=calls.out;"},
    {"JsonReportOverTheLogTheWalkFinds",
     {"--json=../DB/dbridge.log"},
     "TRWK.ANS",
     "C:\\BBS",
     5,
     "Runtime error 005 at 0007:0010.\r\n",
     "access denied: it is also the log read\n"},
    {"PictureOverTheNamedLog",
     {"--log=../DB/DBRIDGE.LOG", "--png=../DB/./DBRIDGE.LOG"},
     "TRWK.ANS",
     "C:\\BBS",
     64,
     "",
     "tarnowick: --png=../DB/./DBRIDGE.LOG names the same file as "
     "--log=../DB/DBRIDGE.LOG;"},
    {"PictureOverTheLogTheWalkFinds",
     {"--png=../DB/dbridge.log"},
     "TRWK.ANS",
     "C:\\BBS",
     5,
     "Runtime error 005 at 0005:0010.\r\n",
     "access denied: it is also the log read\n"},
    {"StoredBulletinOverTheLog",
     {},
     "DBRIDGE.LOG",
     "C:\\DB",
     5,
     "Runtime error 005 at 0004:0010.\r\n",
     "tarnowick: can't write C:\\DB\\DBRIDGE.LOG"},
    {"StoredBulletinOverTheConfiguration",
     {},
     "TRWK.CFG",
     "",
     5,
     "Runtime error 005 at 0004:0010.\r\n",
     "access denied: it is also TRWK.CFG\n"},
};

// Nothing is written where another file of the run stands: the log and
// TRWK.CFG keep their bytes, and no DBFreq.log or bulletin is made.
TEST(ProgramFileClashTest, OutputsNeverReplaceTheRunsOtherFiles) {
  for (const ClashCase& c : kClashCases) {
    SCOPED_TRACE(c.name);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    const std::string log = node.Read("DB/DBRIDGE.LOG");
    node.MakeDir("BBS");
    SessionOptions options = ProgramOnNode(node);
    const std::string config =
        ConfigRecordBytes("Dbridge", 178, c.ansi_file, c.ansi_path);
    node.Write("MAIL/TRWK.CFG", config);
    options.args = {"--keep-config", "--drive=C"};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    FixClock(&options, /*fast=*/true);
    const UnattendedResult result = RunUnattended(options, "");

    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << result.status.Describe() << "\n"
        << result.err;
    if (c.exit_code == 64) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    }
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_EQ(node.Read("DB/DBRIDGE.LOG"), log);
    EXPECT_EQ(node.Read("MAIL/TRWK.CFG"), config);
    EXPECT_FALSE(node.Exists("MAIL/DBFreq.log"));
    EXPECT_FALSE(node.Exists("BBS/TRWK.ANS"));
  }
}

}  // namespace
}  // namespace trwk::e2e
