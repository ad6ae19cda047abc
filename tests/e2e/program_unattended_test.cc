// Runs without a terminal, as cron makes them: the keys come from standard
// input, the pauses take no time, and standard output gets nothing but the
// trailer of the end. The files are those of a run at the terminal (the
// golden files of tests/e2e/golden/).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"
#include "e2e/run_steps.h"

namespace trwk::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The manual page as man(1) shows it to a reader (who copies the example
// from there, not from the source).
std::string RenderedManualPage() {
  const std::string command = "LANG=C.UTF-8 MANWIDTH=120 man -l '" +
                              SourceDir() + "/doc/tarnowick.1' 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      text.append(buffer, n);
    }
    pclose(pipe);
  }
  return text;
}

// A command line of `doc` for a node in `node`: the working directory
// /srv/bbs is C:\BBS, where the first run's TRWK.CFG lies, and drive C:
// /srv/fido is the node with its log. `nightly`: the first line that starts
// in /srv/bbs and keeps the configuration (the refresh from cron); else the
// first that starts there and does not (the first run).
std::string DocCommand(const std::string& doc, const TempDir& node,
                       bool nightly = true) {
  std::string command;
  for (std::size_t at = doc.find("cd /srv/bbs && "); at != std::string::npos;
       at = doc.find("cd /srv/bbs && ", at + 1)) {
    command = doc.substr(at, doc.find('\n', at) - at);
    if ((command.find("keep") != std::string::npos) == nightly) break;
    command.clear();
  }
  if (command.empty()) return "";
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

// Runs `command` in a shell, with `input` on standard input. "tarnowick"
// is found on the PATH, as when installed: a script that starts the program
// under test on the fixed clock.
UnattendedResult RunShellCommand(const TempDir& node,
                                 const std::string& command,
                                 std::string_view input) {
  TempDir bin;
  SessionOptions options = ProgramOnNode(node);
  options.env.clear();  // the command maps the drives itself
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
  return RunUnattended(options, input);
}

void RunNightlyCommand(const std::string& doc) {
  TempDir node;
  PlantNode(node);
  const std::string command = DocCommand(doc, node);
  ASSERT_NE(command, "") << "no nightly example in\n" << doc;

  const auto start = Clock::now();
  const UnattendedResult result = RunShellCommand(node, command, "");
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

// The example runs as printed, with nothing on standard input.
TEST(ProgramUnattendedTest, NightlyRunAsTheDocsGiveIt) {
  const struct Doc {
    std::string name;
    std::string text;
  } docs[] = {
      {"README.md", SourceText("README.md")},
      {"tarnowick.1 as man shows it", RenderedManualPage()},
  };
  for (const Doc& doc : docs) {
    SCOPED_TRACE(doc.name);
    RunNightlyCommand(doc.text);
  }
}

// The line of the packaged cron example as cron runs it (its
// /usr/bin/tarnowick the program under test): a night that succeeds leaves
// nothing for cron to mail, and a failed one leaves its line on standard
// error, where cron mails it from. A redirection of either stream into a
// file would hide the failure.
TEST(ProgramUnattendedTest, PackagedCronLineMailsFailures) {
  const std::string cron = SourceText("packaging/nightly/tarnowick.cron");
  for (const bool log_there : {true, false}) {
    SCOPED_TRACE(log_there ? "the log on drive C:" : "no log on drive C:");
    TempDir node;
    if (log_there) {
      PlantNode(node);
    } else {
      node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    }
    std::string command = DocCommand(cron, node);
    ASSERT_NE(command, "") << "no nightly line in\n" << cron;
    const std::string installed = "/usr/bin/tarnowick";
    const std::size_t at = command.find(installed);
    ASSERT_NE(at, std::string::npos) << command;
    command.replace(at, installed.size(), "tarnowick");

    const UnattendedResult result = RunShellCommand(node, command, "");
    if (log_there) {
      EXPECT_EQ(result.status, ExitStatus::Code(0))
          << result.status.Describe() << "\n"
          << command << "\n"
          << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
      ExpectTheFirstRunsFiles(node);
    } else {
      EXPECT_EQ(result.status, ExitStatus::Code(1))
          << result.status.Describe() << "\n"
          << command;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                "tarnowick: can't find Dbridge.log on drive C:\\ (" +
                    node.path() + ")\n")
          << command;
    }
  }
}

// Following the docs in order: the first run as the drives' example gives
// it, its questions answered with the defaults, then the nightly run. The
// first run stores the bulletin's directory by the drives it had, so the
// nightly run must map them the same way to find it.
TEST(ProgramUnattendedTest, FirstRunThenNightlyRunAsTheDocsGiveThem) {
  const struct Doc {
    std::string name;
    std::string text;
  } docs[] = {
      {"README.md", SourceText("README.md")},
      {"tarnowick.1 as man shows it", RenderedManualPage()},
  };
  for (const Doc& doc : docs) {
    SCOPED_TRACE(doc.name);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.MakeDir("BBS");
    const std::string first = DocCommand(doc.text, node, /*nightly=*/false);
    const std::string nightly = DocCommand(doc.text, node);
    ASSERT_NE(first, "") << "no first run in\n" << doc.text;
    ASSERT_NE(nightly, "") << "no nightly run in\n" << doc.text;

    const UnattendedResult setup =
        RunShellCommand(node, first, "\r\r\r\ry\rc\r");
    EXPECT_EQ(setup.status, ExitStatus::Code(0))
        << setup.status.Describe() << "\n"
        << first << "\n"
        << setup.err;
    ASSERT_TRUE(node.Exists("BBS/TRWK.ANS")) << first;
    std::filesystem::remove(node.Path("BBS/TRWK.ANS"));

    const UnattendedResult night = RunShellCommand(node, nightly, "");
    EXPECT_EQ(night.status, ExitStatus::Code(0))
        << night.status.Describe() << "\n"
        << nightly << "\n"
        << night.err;
    EXPECT_EQ(night.err, "");
    EXPECT_TRUE(node.Exists("BBS/TRWK.ANS")) << nightly;
  }
}

// The same night's run, its output a pipe; and the runs that end early.
TEST(ProgramUnattendedTest, KeysFromStandardInput) {
  const struct Case {
    std::string_view what;
    std::string_view keys;
    int exit_code;
    std::string_view out;
    std::string_view err;
    bool report;
  } cases[] = {
      {.what = "Enter as CR",
       .keys = "n\rc\r",
       .exit_code = 0,
       .out = "",
       .err = "",
       .report = true},
      {.what = "Enter as LF",
       .keys = "n\nc\n",
       .exit_code = 0,
       .out = "",
       .err = "",
       .report = true},
      {.what = "Enter as CR LF",
       .keys = "n\r\nc\r\n",
       .exit_code = 0,
       .out = "",
       .err = "",
       .report = true},
      {.what = "empty drive answer",
       .keys = "n\r\r",
       .exit_code = 2,
       .out = "",
       .err = "tarnowick: invalid drive: no drive letter was given\n",
       .report = false},
      {.what = "keys end at the drive question",
       .keys = "n\r",
       .exit_code = 255,
       .out = "^C\r\n",
       .err = "tarnowick: standard input ended at the question \"Drive to "
              "search in for Dbridge log (C,D...)\" (--drive=LETTER answers "
              "it)\n",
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
    EXPECT_EQ(result.err, c.err);
    if (c.report) {
      ExpectTheFirstRunsFiles(node);
    } else {
      EXPECT_FALSE(node.Exists("BBS/DBFreq.log"));
      EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS"));
      EXPECT_EQ(node.Read("BBS/TRWK.CFG"), ReadGolden("TRWK.CFG"));
    }
  }
}

// Keys that run out before the run's questions are answered: the run ends
// as at a Ctrl-C, and standard error names the question that was waiting
// and the option that would have answered it.
TEST(ProgramUnattendedTest, KeysThatRunOutNameTheQuestion) {
  constexpr std::string_view kEnded =
      "tarnowick: standard input ended at the question ";
  const struct Case {
    std::string_view what;
    bool stored_config;
    std::vector<std::string> args;
    std::string_view keys;
    std::string_view err;
  } cases[] = {
      {.what = "no keys, TRWK.CFG stored",
       .stored_config = true,
       .args = {},
       .keys = "",
       .err = "\"Would you like to change your configuration?\" "
              "(--keep-config answers it)\n"},
      {.what = "the configuration kept, no drive",
       .stored_config = true,
       .args = {"--keep-config"},
       .keys = "",
       .err = "\"Drive to search in for Dbridge log (C,D...)\" "
              "(--drive=LETTER answers it)\n"},
      {.what = "no keys, no TRWK.CFG",
       .stored_config = false,
       .args = {},
       .keys = "",
       .err = "\"What is your name for the D'Bridge log (Default is "
              "Dbridge)\" (--keep-config answers it)\n"},
      {.what = "keys end at the third question of the first run",
       .stored_config = false,
       .args = {"--drive=C"},
       .keys = "\r\r",
       .err = "\"Path for .ANS output file (Default: Current Dir.)\" "
              "(--keep-config answers it)\n"},
      {.what = "keys end at the first run's confirmation",
       .stored_config = false,
       .args = {},
       .keys = "\r\r\r\r",
       .err = "\"Are all entries correct? (Y/N)?\" (--keep-config answers "
              "it)\n"},
      {.what = "keys end in the change dialog, which no option answers",
       .stored_config = true,
       .args = {},
       .keys = "y\r",
       .err = "\"Hit <Return> to continue\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.MakeDir("BBS");
    if (c.stored_config) node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    SessionOptions options = ProgramOnNode(node);
    options.working_dir = node.Path("BBS");
    options.args = c.args;
    FixClock(&options, /*fast=*/false);
    const UnattendedResult result = RunUnattended(options, c.keys);
    EXPECT_EQ(result.status, ExitStatus::Code(255))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(Printable(result.out), Printable("^C\r\n"));
    EXPECT_EQ(result.err, std::string(kEnded) + std::string(c.err));
    EXPECT_FALSE(node.Exists("BBS/DBFreq.log"));
    EXPECT_EQ(node.Exists("BBS/TRWK.CFG"), c.stored_config);
  }
}

// A run as cron starts it: the answers on the command line, standard input
// /dev/null, standard output into a file (out.txt, beside the working
// directory), standard error to the test.
UnattendedResult RunFromCron(const TempDir& node, const std::string& dir,
                             const std::vector<std::string>& args) {
  SessionOptions options = ProgramOnNode(node);
  FixClock(&options, /*fast=*/false);
  std::vector<std::string> command = TakeFakeClock(&options);
  command.push_back(options.program);
  command.insert(command.end(), args.begin(), args.end());
  options.program = "/bin/sh";
  options.args = {
      "-c",
      "exec /usr/bin/env \"$@\" </dev/null >\"" + node.Path("out.txt") + "\"",
      "sh"};
  options.args.insert(options.args.end(), command.begin(), command.end());
  options.env.clear();
  options.working_dir = node.Path(dir);
  return RunUnattended(options, "");
}

TEST(ProgramUnattendedTest, CronRunNeedsNoKeys) {
  // A node whose TRWK.CFG is stored: the files of the first run's golden
  // files.
  {
    TempDir node;
    PlantNode(node);
    const UnattendedResult result =
        RunFromCron(node, "BBS", {"--keep-config", "--drive=C"});
    EXPECT_EQ(result.status, ExitStatus::Code(0))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(node.Read("out.txt"), "");
    EXPECT_EQ(result.err, "");
    ExpectTheFirstRunsFiles(node);
  }
  // No TRWK.CFG yet: the same files as a run that takes the defaults with
  // its keys.
  std::map<std::string, std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "options" : "keys");
    TempDir node;
    PlantLog(node, "DB/DBRIDGE.LOG");
    node.MakeDir("BBS");
    UnattendedResult result;
    if (run == 0) {
      result = RunFromCron(node, "BBS", {"-k", "-d", "c"});
      EXPECT_EQ(node.Read("out.txt"), "");
    } else {
      SessionOptions options = ProgramOnNode(node);
      options.working_dir = node.Path("BBS");
      FixClock(&options, /*fast=*/false);
      result = RunUnattended(options, "\r\r\r\ry\rc\r");
    }
    EXPECT_EQ(result.status, ExitStatus::Code(0))
        << result.status.Describe() << "\n"
        << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* name : {"TRWK.CFG", "DBFreq.log", "TRWK.ANS"}) {
      const std::string path = std::string("BBS/") + name;
      ASSERT_TRUE(node.Exists(path)) << path;
      files[run][name] = node.Read(path);
    }
    files[run]["DBFreq.log"] = WithRunTimeFixed(files[run]["DBFreq.log"]);
  }
  EXPECT_EQ(files[0], files[1]);
  // No log on the drive: the abort's exit code, and one line that says so.
  {
    TempDir node;
    node.Write("BBS/TRWK.CFG", ReadGolden("TRWK.CFG"));
    const UnattendedResult result =
        RunFromCron(node, "BBS", {"--keep-config", "--drive=C"});
    EXPECT_EQ(result.status, ExitStatus::Code(1)) << result.status.Describe();
    EXPECT_EQ(node.Read("out.txt"), "");
    EXPECT_EQ(result.err, "tarnowick: can't find Dbridge.log on drive C:\\ (" +
                              node.path() + ")\n");
    EXPECT_FALSE(node.Exists("BBS/DBFreq.log"));
    EXPECT_FALSE(node.Exists("BBS/BULLETIN.ANS"));
  }
}

}  // namespace
}  // namespace trwk::e2e
