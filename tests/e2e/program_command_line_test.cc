// The command line of the real program: --help, --version and a bad
// argument answer at once and touch nothing, neither the terminal nor a
// file; the answers given ahead let a run go without a key.

#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {
namespace {

struct QuickCase {
  std::vector<std::string> args;
  int exit_code;
  std::string_view out_starts;  // standard output begins with this
  std::string_view err;         // standard error, whole
};

const QuickCase kQuickCases[] = {
    {{"--help"}, 0, "Usage: tarnowick [OPTION]...\n", ""},
    {{"-h", "--drive=C"}, 0, "Usage: tarnowick [OPTION]...\n", ""},
    {{"--version"}, 0, "tarnowick 2.01b\nbuild ", ""},
    {{"-V"}, 0, "tarnowick 2.01b\nbuild ", ""},
    {{"--bogus"},
     64,
     "",
     "tarnowick: unknown option '--bogus'. Try 'tarnowick --help'.\n"},
    {{"-k", "out.txt"},
     64,
     "",
     "tarnowick: unexpected argument 'out.txt'. Try 'tarnowick --help'.\n"},
    {{"--drive=CD"},
     64,
     "",
     "tarnowick: 'CD' is not a drive letter (--drive). Try 'tarnowick "
     "--help'.\n"},
};

std::string Shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

// Without a terminal: what goes to which stream, and no file made (not
// even TRWK.CFG or DBFreq.log in the working directory).
TEST(ProgramCommandLineTest, AnswersAtOnceWithoutATerminal) {
  for (const QuickCase& c : kQuickCases) {
    SCOPED_TRACE(Shown(c.args));
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    options.args = c.args;
    const UnattendedResult result = RunUnattended(options, "n\rc\r");
    EXPECT_EQ(result.status, ExitStatus::Code(c.exit_code))
        << result.status.Describe();
    EXPECT_EQ(result.out.rfind(c.out_starts, 0), 0u) << result.out;
    if (c.out_starts.empty()) {
      EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(std::filesystem::is_empty(node.Path("MAIL")));
  }
}

// In a terminal: the text and nothing else (no escape sequence, so no
// screen drawn and no mode set), the terminal's modes as they were.
TEST(ProgramCommandLineTest, LeavesTheTerminalAlone) {
  for (const QuickCase& c : kQuickCases) {
    SCOPED_TRACE(Shown(c.args));
    TempDir node;
    SessionOptions options = ProgramOnNode(node);
    options.args = c.args;
    PtySession session(options);
    const std::optional<ExitStatus> status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Describe();
    EXPECT_EQ(*status, ExitStatus::Code(c.exit_code));
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos)
        << session.Describe();
    // The terminal turns each line end into CR LF.
    const std::string first_line(
        c.exit_code == 0 ? c.out_starts.substr(0, c.out_starts.find('\n'))
                         : c.err.substr(0, c.err.size() - 1));
    EXPECT_EQ(session.output().rfind(first_line + "\r\n", 0), 0u)
        << session.Describe();
    EXPECT_TRUE(SameModes(session.Modes(), session.initial_modes()))
        << DescribeModes(session.Modes());
    EXPECT_TRUE(std::filesystem::is_empty(node.Path("MAIL")));
  }
}

// --json=- with the screen drawn on standard output is a bad command line:
// the report would land in the screen. Nothing is touched.
TEST(ProgramCommandLineTest, JsonOnStandardOutputBesideTheScreen) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  options.args = {"--keep-config", "--drive=C", "--json=-"};
  PtySession session(options);
  const std::optional<ExitStatus> status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << session.Describe();
  EXPECT_EQ(*status, ExitStatus::Code(64));
  EXPECT_EQ(session.output(),
            "tarnowick: '--json=-' writes the report on standard output, "
            "where the screen is drawn; redirect standard output, or name a "
            "file. Try 'tarnowick --help'.\r\n");
  EXPECT_TRUE(SameModes(session.Modes(), session.initial_modes()));
  EXPECT_TRUE(std::filesystem::is_empty(node.Path("MAIL")));
}

// The exit codes README and the manual page list, each of them in --help.
TEST(ProgramCommandLineTest, HelpListsTheExitCodesTheDocumentsList) {
  struct Document {
    std::string_view path;
    std::string_view section;  // where its exit codes begin
    std::string_view next;     // what ends them
    std::string_view code_re;  // one code, in its first group
  };
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  options.args = {"--help"};
  const UnattendedResult help = RunUnattended(options, "");
  const std::size_t status_at = help.out.find("Exit status:\n");
  ASSERT_NE(status_at, std::string::npos) << help.out;
  const std::string listed = help.out.substr(status_at);
  for (const Document& d : {
           Document{"README.md", "## Exit codes", "\n## ", R"(\n\| (\d+) \|)"},
           Document{"doc/tarnowick.1", ".SH EXIT STATUS", "\n.SH ",
                    R"(\n\.B (\d+)\n)"},
       }) {
    SCOPED_TRACE(d.path);
    const std::string all = SourceText(d.path);
    const std::size_t from = all.find(d.section);
    ASSERT_NE(from, std::string::npos);
    const std::string section =
        all.substr(from, all.find(d.next, from + 1) - from);
    std::set<std::string> codes;
    const std::regex code_re{std::string(d.code_re)};
    for (std::sregex_iterator it(section.begin(), section.end(), code_re), end;
         it != end; ++it) {
      codes.insert((*it)[1]);
    }
    EXPECT_GE(codes.size(), 6u);
    for (const std::string& code : codes) {
      EXPECT_NE(listed.find("\n  " + code + " "), std::string::npos)
          << "exit code " << code << " is not in --help";
    }
  }
}

// Every option --help offers is in README's command line table and in the
// manual page's options, and the other way round.
TEST(ProgramCommandLineTest, HelpReadmeAndManualOfferTheSameOptions) {
  TempDir node;
  SessionOptions options = ProgramOnNode(node);
  options.args = {"--help"};
  const UnattendedResult help = RunUnattended(options, "");
  auto section_of = [](std::string_view path, std::string_view section,
                       std::string_view next) {
    const std::string all = SourceText(path);
    const std::size_t from = all.find(section);
    EXPECT_NE(from, std::string::npos) << path;
    return all.substr(from, all.find(next, from + 1) - from);
  };
  // The long options each text names, in its own spelling of "--".
  auto options_in = [](const std::string& text, const std::string& re) {
    std::set<std::string> names;
    const std::regex option_re{re};
    for (std::sregex_iterator it(text.begin(), text.end(), option_re), end;
         it != end; ++it) {
      names.insert((*it)[1]);
    }
    return names;
  };
  const std::set<std::string> offered =
      options_in(help.out, R"(\n  (?:-\w, |    )--([a-z-]+))");
  EXPECT_GE(offered.size(), 7u);
  const std::set<std::string> in_readme = options_in(
      section_of("README.md", "## Command line", "\n## "), R"(`--([a-z-]+))");
  const std::set<std::string> in_manual =
      options_in(section_of("doc/tarnowick.1", ".SH OPTIONS", "\n.SH "),
                 R"(\\-\\-([a-z]+(?:\\-[a-z]+)*))");
  std::set<std::string> manual_names;
  for (std::string name : in_manual) {
    // "keep\-config" in roff.
    for (std::size_t at; (at = name.find("\\-")) != std::string::npos;) {
      name.erase(at, 1);
    }
    manual_names.insert(name);
  }
  EXPECT_EQ(in_readme, offered);
  EXPECT_EQ(manual_names, offered);
}

}  // namespace
}  // namespace trwk::e2e
