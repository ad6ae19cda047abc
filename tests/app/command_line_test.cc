/*
 * Checks how arguments become a CommandLine and what the program prints about them. Two tables run
 * ParseCommandLine on many argument lists: Outcome flattens a result to one string so that a parse
 * is compared at once, while the error table looks at the message and the run options directly.
 * The remaining tests cover the help, the version and the one-line usage error. The build
 * abilities passed in decide whether --png exists.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trwk {
namespace {

using Action = CommandLine::Action;

// The builds this test reads command lines for, whichever it runs in.
constexpr BuildAbilities kWithPictures{.draws_pictures = true};
constexpr BuildAbilities kWithoutPictures{.draws_pictures = false};

// What a command line comes to, in one line: "run drive=C keep",
// "help", "error: ...".
std::string Outcome(const CommandLine& line) {
  // kRun breaks out to the code below; the other actions return at once, so run options do not
  // show beside help, version or an error.
  switch (line.action) {
    case Action::kHelp:
      return "help";
    case Action::kVersion:
      return "version";
    case Action::kUsageError:
      return "error: " + line.error;
    case Action::kRun:
      break;
  }
  std::string text = "run";
  // The options come out in a fixed order, whatever their order on the command line:
  // '--html=node.htm --png' gives 'run png= html=node.htm'. An option given without FILE holds an
  // empty string, not nullopt, and so still prints 'png='.
  if (line.run.drive) text += std::string(" drive=") + *line.run.drive;
  if (line.run.keep_config) text += " keep";
  if (line.run.png) text += " png=" + *line.run.png;
  if (line.run.html) text += " html=" + *line.run.html;
  if (line.run.json) text += " json=" + *line.run.json;
  if (line.run.log) text += " log=" + *line.run.log;
  if (line.run.verbose) text += " verbose";
  return text;
}

// In a cluster such as -kdC, -d takes the rest as its value, or the next argument when nothing is
// left. It does so even if that looks like an option, which is why '-d -k' complains about a drive
// letter. Lower-case letters come out in upper case: -dz gives Z.
TEST(CommandLineTest, ReadsEachForm) {
  const struct Case {
    std::vector<std::string_view> args;
    std::string_view outcome;
  } cases[] = {
      {{}, "run"},
      {{"--drive=C"}, "run drive=C"},
      {{"--drive", "c"}, "run drive=C"},
      {{"-d", "C"}, "run drive=C"},
      {{"-dz"}, "run drive=Z"},
      {{"-k"}, "run keep"},
      {{"--keep-config", "--drive=C"}, "run drive=C keep"},
      {{"-kdC"}, "run drive=C keep"},
      {{"-kd", "C"}, "run drive=C keep"},
      {{"-d", "A", "-d", "B"}, "run drive=B"},  // the last one counts
      {{"-d", "-k"}, "error: '-k' is not a drive letter (--drive)"},
      {{"--drive", "--", "x"}, "error: '--' is not a drive letter (--drive)"},
      {{"-h"}, "help"},
      {{"--help"}, "help"},
      {{"-V"}, "version"},
      {{"--version"}, "version"},
      {{"--version", "--help"}, "help"},
      {{"-Vh"}, "help"},
      {{"-k", "--version"}, "version"},
      {{"--"}, "run"},
      // Without FILE ("" here), the picture and the page go beside the
      // bulletin; a FILE comes only after "=".
      {{"--png"}, "run png="},
      {{"--png=D:\\WWW\\NODE.PNG"}, "run png=D:\\WWW\\NODE.PNG"},
      {{"--html"}, "run html="},
      {{"--html=node.htm", "--png"}, "run png= html=node.htm"},
      {{"-kdC", "--png", "--html"}, "run drive=C keep png= html="},
      {{"--json"}, "run json="},
      {{"--json=www/calls.json", "--html"}, "run html= json=www/calls.json"},
      // Files are host paths, taken as given.
      {{"--png=/tmp/x/abs.png"}, "run png=/tmp/x/abs.png"},
      {{"--log=../fido/DBRIDGE.LOG"}, "run log=../fido/DBRIDGE.LOG"},
      {{"--log", "/srv/fido/DBRIDGE.LOG"}, "run log=/srv/fido/DBRIDGE.LOG"},
      {{"-v"}, "run verbose"},
      {{"--verbose", "-kvdC"}, "run drive=C keep verbose"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The trace names a failing row by its arguments; the first row, which has none, shows as
    // empty.
    for (std::string_view arg : c.args) shown.append(" ").append(arg);
    SCOPED_TRACE(shown);
    EXPECT_EQ(Outcome(ParseCommandLine(c.args, kWithPictures)), c.outcome);
  }
}

// For an unknown option the message quotes a long one whole, with its value, but of a short
// cluster only the bad letter, with the cluster behind it: '-kx' blames '-x' (in '-kx').
TEST(CommandLineTest, NamesTheBadArgument) {
  const struct Case {
    std::vector<std::string_view> args;
    std::string_view error;
  } cases[] = {
      {{"--pdf"}, "unknown option '--pdf'"},
      {{"--png="}, "no FILE after '--png='"},
      {{"--html="}, "no FILE after '--html='"},
      {{"--json="}, "no FILE after '--json='"},
      {{"--json", "x.json"}, "unexpected argument 'x.json'"},
      {{"--png", "x.png"}, "unexpected argument 'x.png'"},
      {{"--log"}, "option '--log' needs a FILE"},
      {{"--log="}, "no FILE after '--log='"},
      {{"--verbose=2"}, "option '--verbose' takes no value ('--verbose=2')"},
      {{"--drive-letter=C"}, "unknown option '--drive-letter=C'"},
      {{"--dri=C"}, "unknown option '--dri=C'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-kx"}, "unknown option '-x' (in '-kx')"},
      {{"report.txt"}, "unexpected argument 'report.txt'"},
      {{"-"}, "unexpected argument '-'"},
      {{""}, "unexpected argument ''"},
      {{"--", "-k"}, "unexpected argument '-k'"},
      {{"-d"}, "option '-d' needs a LETTER"},
      {{"--drive"}, "option '--drive' needs a LETTER"},
      {{"--drive="}, "'' is not a drive letter (--drive)"},
      {{"--drive=CD"}, "'CD' is not a drive letter (--drive)"},
      {{"-d1"}, "'1' is not a drive letter (--drive)"},
      {{"--drive=\xc3\x84"}, "'\xc3\x84' is not a drive letter (--drive)"},
      {{"--keep-config=yes"},
       "option '--keep-config' takes no value ('--keep-config=yes')"},
      {{"--help=all"}, "option '--help' takes no value ('--help=all')"},
      // A bad argument spoils the whole line, help or not.
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets set off each argument, so the row with an empty one shows as ' []' rather than as
    // nothing.
    for (std::string_view arg : c.args) shown += " [" + std::string(arg) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.args, kWithPictures);
    // A fatal check: it leaves the whole test, so once a row is not refused the later rows are not
    // tried.
    ASSERT_EQ(line.action, Action::kUsageError);
    EXPECT_EQ(line.error, c.error);
    // A refused line must not carry options read before the error: '-kx' has a good k ahead of the
    // bad x, yet keep_config has to be false.
    EXPECT_EQ(line.run.drive, std::nullopt);
    EXPECT_FALSE(line.run.keep_config);
    EXPECT_EQ(line.run.png, std::nullopt);
    EXPECT_EQ(line.run.html, std::nullopt);
  }
}

TEST(CommandLineTest, UsageErrorIsOneLineWithTheWayToHelp) {
  // No build abilities are passed, so the parser's default argument applies.
  const CommandLine line = ParseCommandLine({"--bogus"});
  EXPECT_EQ(UsageErrorLine(line),
            "tarnowick: unknown option '--bogus'. Try 'tarnowick --help'.\n");
}

// --help lists every option the parser takes, with its value, and the
// environment, the files and the exit codes.
TEST(CommandLineTest, HelpListsTheOptionsAndWhatTheProgramUses) {
  const std::string help = HelpText(kWithPictures);
  // The spaces belong to the option pieces: with two required at the end, a longer form such as
  // '--log=FILENAME' would not match.
  for (std::string_view piece :
       {"Usage: tarnowick [OPTION]...", "  -d, --drive=LETTER  ",
        "  -k, --keep-config  ", "      --png[=FILE]  ",
        "      --html[=FILE]  ", "      --json[=FILE]  ", "      --log=FILE  ",
        "  -v, --verbose  ", "  -h, --help  ", "  -V, --version  ",
        "TRWK_DRIVE_<LETTER>", "TRWK.CFG", "DBFreq.log", "TRWK.ANS",
        "Exit status:", "  64   a bad command line", "  255  "}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
  // A help line that goes on lines up under the first.
  EXPECT_NE(help.find("to the change question);\n"
                      "                        with no TRWK.CFG"),
            std::string::npos)
      << help;
  // The body sets end before the step at = end + 1 uses it. A final line end brings at to
  // help.size() and stops the loop; a last line without one fails at the assertion.
  for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
    end = help.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the help ends without a line end";
    // The length leaves out the line end and counts bytes, so a non-ASCII character would count
    // more than once.
    EXPECT_LE(end - at, 79u) << help.substr(at, end - at);
  }
}

// A build without a picture library neither offers --png nor takes it,
// whatever its form; everything else reads as in any build.
TEST(CommandLineTest, BuildWithoutPicturesRefusesThePicture) {
  const struct Case {
    std::vector<std::string_view> args;
    std::string_view outcome;
  } cases[] = {
      {{"--png"},
       "error: '--png' is not available: this build has no picture library"},
      {{"--html", "--png=x.png"},
       "error: '--png' is not available: this build has no picture library"},
      {{"--html", "-kdC"}, "run drive=C keep html="},
  };
  for (const Case& c : cases) {
    // The last argument is enough to tell these rows apart.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Outcome(ParseCommandLine(c.args, kWithoutPictures)), c.outcome);
  }
  EXPECT_EQ(UsageErrorLine(ParseCommandLine({"--png"}, kWithoutPictures)),
            "tarnowick: '--png' is not available: this build has no picture "
            "library. Try 'tarnowick --help'.\n");
  const std::string help = HelpText(kWithoutPictures);
  // find is case-sensitive, so the option and the word PNG in a description need a search each.
  // --html is looked for as well, so an empty help could not pass.
  EXPECT_EQ(help.find("--png"), std::string::npos) << help;
  EXPECT_EQ(help.find("PNG"), std::string::npos) << help;
  EXPECT_NE(help.find("      --html[=FILE]  "), std::string::npos) << help;
}

TEST(CommandLineTest, VersionNamesTheProgramAndTheBuild) {
  const std::string version = VersionText();
  // rfind from position 0 can match only at the start, so a result of 0 means that the text begins
  // with these words.
  EXPECT_EQ(version.rfind("tarnowick 2.01b\nbuild ", 0), 0u) << version;
  // The bare frame is 23 characters long; together with the check of the last character, a longer
  // text means that something stands between 'build ' and the line end.
  EXPECT_GT(version.size(), std::string("tarnowick 2.01b\nbuild \n").size());
  EXPECT_EQ(version.back(), '\n');
}

}  // namespace
}  // namespace trwk
