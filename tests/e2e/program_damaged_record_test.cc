// A TRWK.CFG that cannot be the record: the run ends as it always did,
// and the line on standard error names TRWK.CFG and says how to start
// over. What it says is enough: with TRWK.CFG removed, the same run goes
// through.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

constexpr std::string_view kStartOver =
    "remove it to answer the first-run questions again\n";

TEST(ProgramDamagedRecordTest, LineNamesTheRecordAndHowToStartOver) {
  const struct Case {
    std::string_view what;
    bool directory;  // else a file of 45 zero bytes
    int exit_code;
    std::string_view out;
    std::string line;  // NODE: the node's host directory
  } cases[] = {
      {"45 zero bytes", false, 1, "",
       "tarnowick: can't find .log on drive C:\\ (NODE): TRWK.CFG is not a "
       "record: "},
      {"a directory", true, 5, "Runtime error 005 at 0001:0010.\r\n",
       "tarnowick: can't write C:\\MAIL\\TRWK.CFG (NODE/MAIL/TRWK.CFG): "
       "access denied: TRWK.CFG is a directory: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    FixClock(&options, /*fast=*/true);
    PlantLog(node, "DB/DBRIDGE.LOG");
    if (c.directory) {
      node.MakeDir("MAIL/TRWK.CFG");
    } else {
      node.Write("MAIL/TRWK.CFG", std::string(45, '\0'));
    }
    options.args = {"--keep-config", "--drive=C"};
    const UnattendedResult damaged = RunUnattended(options, "");
    EXPECT_EQ(damaged.status, ExitStatus::Code(c.exit_code))
        << damaged.status.Describe() << "\n"
        << damaged.err;
    EXPECT_EQ(Printable(damaged.out), Printable(c.out));
    std::string line = c.line + std::string(kStartOver);
    for (std::size_t at; (at = line.find("NODE")) != std::string::npos;) {
      line.replace(at, 4, node.path());
    }
    EXPECT_EQ(damaged.err, line);
    EXPECT_FALSE(node.Exists("MAIL/TRWK.ANS"));

    std::filesystem::remove_all(node.Path("MAIL/TRWK.CFG"));
    const UnattendedResult again = RunUnattended(options, "");
    EXPECT_EQ(again.status, ExitStatus::Code(0)) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(node.Read("MAIL/TRWK.CFG"),
              ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", "C:\\MAIL"));
    EXPECT_TRUE(node.Exists("MAIL/TRWK.ANS"));
  }
}

}  // namespace
}  // namespace trwk::e2e
