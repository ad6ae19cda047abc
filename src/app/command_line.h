#ifndef TARNOWICK_APP_COMMAND_LINE_H_
#define TARNOWICK_APP_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "base/exit_codes.h"  // kExitUsage

namespace trwk {

// What the command line asks for. Reading it touches nothing: no terminal,
// no file.
struct CommandLine {
  enum class Action {
    kRun,         // run, with `run`'s options
    kHelp,        // print HelpText, exit 0
    kVersion,     // print VersionText, exit 0
    kUsageError,  // print UsageErrorLine, exit kExitUsage
  };
  Action action = Action::kRun;
  RunOptions run;
  std::string error;  // with kUsageError: what is wrong, naming the argument
};

// What this build of the program can do.
struct BuildAbilities {
  bool draws_pictures = true;  // it has a picture library (--png)
};

// This build's: the Windows build has no picture library.
BuildAbilities ThisBuild();

// Reads the arguments after the program's name. Options may come in any
// order: "-d C", "-dC", "--drive=C" and "--drive C" are the same; short
// options without a value may be grouped ("-kdC"); "--" ends the options.
// The first bad argument makes the whole line a usage error, and so does
// an option that `build` cannot carry out.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args,
                             const BuildAbilities& build = ThisBuild());

// The text of --help (offering only what `build` can do) and of --version,
// each ending in a line end.
std::string HelpText(const BuildAbilities& build = ThisBuild());
std::string VersionText();

// The program's name and version, and the build's ("git describe" when the
// build was configured, else "unknown"), as --version shows them.
std::string_view ProgramName();
std::string_view ProgramVersion();
std::string_view BuildVersion();

// The one line for standard error after a usage error.
std::string UsageErrorLine(const CommandLine& line);

// The usage error line of --json=- when the screen is drawn on standard
// output.
std::string StandardOutputTakenLine();

}  // namespace trwk

#endif  // TARNOWICK_APP_COMMAND_LINE_H_
