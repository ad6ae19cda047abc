// Runs without a terminal, as cron makes them: the keys come from standard
// input, the pauses take no time, and standard output gets nothing but the
// trailer of the end. The files are those of a run at the terminal (the
// golden files of tests/e2e/golden/).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The README's nightly refresh of the bulletin from cron, for a node in
// `node`: the working directory /srv/bbs is C:\BBS, where the first run's
// TRWK.CFG lies, and drive C: /srv/fido is the node with its log.
std::string ReadmeNightlyCommand(const TempDir& node) {
  std::string readme;
  {
    std::ifstream in(SourceDir() + "/README.md");
    std::ostringstream text;
    text << in.rdbuf();
    readme = text.str();
  }
  const std::size_t at = readme.find("cd /srv/bbs && printf");
  if (at == std::string::npos) return "";
  std::string command = readme.substr(at, readme.find('\n', at) - at);
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"/srv/bbs", node.Path("BBS")},
        {"/srv/fido", node.path()}}) {
    for (std::size_t i = command.find(from); i != std::string::npos;
         i = command.find(from, i + to.size())) {
      command.replace(i, from.size(), to);
    }
  }
  return command;
}

void PlantNode(const TempDir& node) {
  PlantLog(node, "DB/DBRIDGE.LOG");
  node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
}

void ExpectTheFirstRunsFiles(const TempDir& node) {
  EXPECT_TRUE(MatchesGolden("BULLETIN.ANS", node.Read("BBS/BULLETIN.ANS")));
  EXPECT_TRUE(MatchesGolden("DBFreq.log",
                            WithRunTimeFixed(node.Read("BBS/DBFreq.log"))));
  EXPECT_TRUE(MatchesGolden("TRWK.CFG", node.Read("BBS/TRWK.CFG")));
}

TEST(ProgramUnattendedTest, ReadmeNightlyRunAsWritten) {
  TempDir node;
  PlantNode(node);
  const std::string command = ReadmeNightlyCommand(node);
  ASSERT_NE(command, "") << "no nightly example in README.md";

  // "tarnowick" is found on the PATH, as when installed: a script that
  // starts the program under test on the fixed clock.
  TempDir bin;
  SessionOptions options = ProgramOnNode(node);
  options.env.clear();  // the command maps drive C: itself
  FixClock(&options, /*fast=*/false);
  std::string script = "#!/bin/sh\nexec /usr/bin/env";
  for (const std::string& setting : TakeFakeClock(&options)) {
    script += " '" + setting + "'";
  }
  script += " '" + options.program + "' \"$@\"\n";
  bin.Write("tarnowick", script);
  std::filesystem::permissions(bin.Path("tarnowick"),
                               std::filesystem::perms::owner_all);
  options.program = "/bin/sh";
  options.args = {"-c", command};
  options.env = {{"PATH", bin.path() + ":/usr/bin:/bin"}};

  const auto start = Clock::now();
  const UnattendedResult result = RunUnattended(options, "");
  const auto took = Clock::now() - start;
  EXPECT_EQ(result.status, ExitStatus::Code(0))
      << result.status.Describe() << "\n"
      << command << "\n"
      << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  // A run at the terminal pauses 3 s on the title screen alone.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  ExpectTheFirstRunsFiles(node);
}

// The same night's run, its output a pipe; and the runs that end early.
TEST(ProgramUnattendedTest, KeysFromStandardInput) {
  const struct Case {
    std::string_view what;
    std::string_view keys;
    int exit_code;
    std::string_view out;
    bool report;
  } cases[] = {
      {.what = "Enter as CR",
       .keys = "n\rc\r",
       .exit_code = 0,
       .out = "",
       .report = true},
      {.what = "Enter as LF",
       .keys = "n\nc\n",
       .exit_code = 0,
       .out = "",
       .report = true},
      {.what = "Enter as CR LF",
       .keys = "n\r\nc\r\n",
       .exit_code = 0,
       .out = "",
       .report = true},
      {.what = "empty drive answer",
       .keys = "n\r\r",
       .exit_code = 2,
       .out = "",
       .report = false},
      {.what = "keys end at the drive question",
       .keys = "n\r",
       .exit_code = 255,
       .out = "^C\r\n",
       .report = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantNode(node);
    SessionOptions options = ProgramOnNode(node);
    options.working_dir = node.Path("BBS");
    FixClock(&options, /*fast=*/false);
    const UnattendedResult result = RunUnattended(options, c.keys);
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(Printable(result.out), Printable(c.out));
    EXPECT_EQ(result.err, "");
    if (c.report) {
      ExpectTheFirstRunsFiles(node);
    } else {
      EXPECT_FALSE(node.Exists("BBS/DBFreq.log"));
      EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS"));
      EXPECT_EQ(node.Read("BBS/TRWK.CFG"), ReadGolden("TRWK.CFG"));
    }
  }
}

}  // namespace
}  // namespace trwk::e2e
