/*
 * Turns the argument list into a CommandLine and builds the help, version and usage-error texts.
 * One list of options serves both parsing and help: a lookup by short or long name finds the row,
 * and the row's take function stores the value in the CommandLine. A take function reports trouble
 * as a non-empty string, which passes back through TakeLong or TakeShort to ParseCommandLine and
 * becomes a usage error. The BuildAbilities passed in decide whether options that need pictures
 * are accepted and listed.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "app/optional_outputs.h"
#include "dos/dos_path.h"

#ifndef TRWK_BUILD_VERSION
// A build that defines this must give a quoted string: BuildVersion returns a view of it, which
// stays valid because a literal lives as long as the program.
#define TRWK_BUILD_VERSION "unknown"
#endif

namespace trwk {

namespace {

constexpr std::string_view kProgramName = "tarnowick";
constexpr std::string_view kProgramVersion = "2.01b";

// Whether an option takes a value. An optional value is given only as
// "--name=VALUE", so such an option has no short form.
enum class Value { kNone, kRequired, kOptional };

// What an option does with its value (nullopt: none given); returns what is
// wrong with the value, or "".
using Take = std::string (*)(std::optional<std::string_view> value,
                             CommandLine* line);

// One option: one row here, and --help lists it.
struct Option {
  char short_name;  // '\0': the long form only
  std::string_view long_name;
  Value value;
  std::string_view value_name;  // as --help shows it: "LETTER", "FILE"
  std::string_view help;        // lines after the first begin with '\n'
  Take take;
  bool needs_pictures = false;  // only a build with a picture library has it
};

std::string TakeDrive(std::optional<std::string_view> value,
                      CommandLine* line) {
  const std::string_view letter = value.value_or("");
  // Anything but a single character, such as "C:" or an empty value, becomes '\0' here and goes to
  // the same check as a wrong letter.
  const char c = letter.size() == 1 ? letter[0] : '\0';
  if (!IsDriveLetter(c)) {
    std::string error = "'";
    error.append(letter).append("' is not a drive letter (--drive)");
    return error;
  }
  // Clearing bit 0x20 turns 'c' (0x63) into 'C' (0x43) and leaves 'C' as it is. This holds for
  // letters only, so it must come after the check.
  line->run.drive = static_cast<char>(c & ~0x20);  // upper case
  return "";
}

// An optional output's --OPTION[=FILE]: without FILE, beside the bulletin.
std::string TakeOutput(std::optional<std::string_view> value,
                       std::string_view option,
                       std::optional<std::string>* output) {
  // An empty string is stored to mean that no FILE was given, so "--name=" with nothing after it
  // has to be refused here or it would pass for plain "--name".
  if (value && value->empty()) {
    return "no FILE after '--" + std::string(option) + "='";
  }
  *output = std::string(value.value_or(""));
  return "";
}

std::string TakeLog(std::optional<std::string_view> value, CommandLine* line) {
  // This also catches an empty next argument, as in --log "". Past this line the value is known to
  // be present, so it can be dereferenced.
  if (value.value_or("").empty()) return "no FILE after '--log='";
  line->run.log = std::string(*value);
  return "";
}

// The order of the rows is the order in the help. The row named "log" must stay, because
// AllOptions inserts the optional outputs after it. The lambdas capture nothing, which lets them
// convert to the plain function pointer Take.
constexpr Option kOptions[] = {
    {'d', "drive", Value::kRequired, "LETTER",
     "answer the drive prompt with LETTER", TakeDrive},
    {'k', "keep-config", Value::kNone, "",
     "keep TRWK.CFG (answer N to the change question);\n"
     "with no TRWK.CFG, take the four defaults and confirm",
     [](std::optional<std::string_view>, CommandLine* line) {
       line->run.keep_config = true;
       return std::string();
     }},
    {'\0', "log", Value::kRequired, "FILE",
     "read the log FILE instead of walking the drive\n"
     "(the drive prompt is answered with FILE's drive\n"
     "unless --drive answers it)",
     TakeLog},
    {'v', "verbose", Value::kNone, "",
     "after the run, say on standard error which log\n"
     "was read (its size, and where an end mark, byte\n"
     "26, stopped the scan), which files were written\n"
     "and the connections and file requests counted",
     [](std::optional<std::string_view>, CommandLine* line) {
       line->run.verbose = true;
       return std::string();
     }},
    {'h', "help", Value::kNone, "", "show this help and exit",
     [](std::optional<std::string_view>, CommandLine* line) {
       // Parsing goes on after this, so a bad argument later on the line still ends in a usage
       // error instead of the help.
       line->action = CommandLine::Action::kHelp;
       return std::string();
     }},
    {'V', "version", Value::kNone, "", "show the version and exit",
     [](std::optional<std::string_view>, CommandLine* line) {
       // --help wins over --version, whichever comes first.
       if (line->action != CommandLine::Action::kHelp) {
         line->action = CommandLine::Action::kVersion;
       }
       return std::string();
     }},
};

// The option of the optional output in row `row` of OptionalOutputs().
template <std::size_t row>
std::string TakeOptionalOutput(std::optional<std::string_view> value,
                               CommandLine* line) {
  // The row is a template parameter because Take is a plain function pointer and cannot carry an
  // index; each row gets a function of its own. The row's file member then selects the field of
  // line->run to fill.
  const OptionalOutput& output = OptionalOutputs()[row];
  return TakeOutput(value, output.option, &(line->run.*output.file));
}

template <std::size_t... row>
std::vector<Option> OutputOptions(std::index_sequence<row...>) {
  // Expands to one Option for each row number, in the order of OptionalOutputs().
  return {Option{'\0', OptionalOutputs()[row].option, Value::kOptional, "FILE",
                 OptionalOutputs()[row].help, TakeOptionalOutput<row>,
                 OptionalOutputs()[row].needs_pictures}...};
}

// Every option, in the order --help lists them: the optional outputs'
// after --log.
const std::vector<Option>& AllOptions() {
  // Built on the first call and not changed afterwards, so the pointers that FindShort and
  // FindLong return into it stay valid.
  static const std::vector<Option> all = [] {
    std::vector<Option> options(std::begin(kOptions), std::end(kOptions));
    const auto log = std::find_if(
        options.begin(), options.end(),
        [](const Option& option) { return option.long_name == "log"; });
    const std::vector<Option> outputs =
        OutputOptions(std::make_index_sequence<kOptionalOutputCount>());
    // The insertion may move the vector's storage, so the iterator log must not be used after this
    // line.
    options.insert(log + 1, outputs.begin(), outputs.end());
    return options;
  }();
  return all;
}

const Option* FindShort(char name) {
  for (const Option& option : AllOptions()) {
    // Long-only options hold '\0' as their short name; the first test keeps a zero byte in an
    // argument from matching them.
    if (option.short_name != '\0' && option.short_name == name) return &option;
  }
  return nullptr;
}

const Option* FindLong(std::string_view name) {
  for (const Option& option : AllOptions()) {
    // The whole name must match: "--verb" does not stand for "--verbose".
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

// Takes the option args[*i] begins with ("--name" or "--name=VALUE"); *i
// moves on to a value given as the next argument. Returns what is wrong, or
// "".
std::string TakeLong(const std::vector<std::string_view>& args, std::size_t* i,
                     const BuildAbilities& build, CommandLine* line) {
  const std::string_view arg = args[*i];
  // Only the first '=' divides name from value, so a value may contain more of them. For
  // "--log=a=b" it is at 5, the name is the 3 characters from 2, and the value is "a=b".
  const std::size_t equals = arg.find('=');
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const Option* option = FindLong(name);
  if (option == nullptr) return "unknown option '" + std::string(arg) + "'";
  // Tested before the value is looked at, so a build without pictures gives this answer however
  // the option was written.
  if (option->needs_pictures && !build.draws_pictures) {
    return "'--" + std::string(name) +
           "' is not available: this build has no picture library";
  }
  std::optional<std::string_view> value;
  // "--log=" gives a value that is present but empty, while "--log" gives none; the checks below
  // and the take functions rely on the difference.
  if (equals != std::string_view::npos) value = arg.substr(equals + 1);
  if (option->value == Value::kNone && value) {
    return "option '--" + std::string(name) + "' takes no value ('" +
           std::string(arg) + "')";
  }
  if (option->value == Value::kRequired && !value) {
    if (*i + 1 >= args.size()) {
      return "option '" + std::string(arg) + "' needs a " +
             std::string(option->value_name);
    }
    // Advancing the caller's index keeps ParseCommandLine from reading the value again as an
    // option. The next argument is taken whatever it looks like: in "--log --help" the file is
    // "--help".
    value = args[++*i];
  }
  return option->take(value, line);
}

// Takes the group of short options args[*i] holds ("-k", "-kdC", "-d");
// *i moves on to a value given as the next argument.
std::string TakeShort(const std::vector<std::string_view>& args, std::size_t* i,
                      CommandLine* line) {
  const std::string_view arg = args[*i];
  // Starts past the '-'. For "-kdC" the first round takes k, the second finds d, which needs a
  // value, and hands it "C".
  for (std::size_t at = 1; at < arg.size(); ++at) {
    const Option* option = FindShort(arg[at]);
    if (option == nullptr) {
      // The group is quoted only when it holds more than one letter: "-x" is named alone, "-kx"
      // adds (in '-kx').
      return "unknown option '-" + std::string(1, arg[at]) + "'" +
             (arg.size() > 2 ? " (in '" + std::string(arg) + "')" : "");
    }
    if (option->value != Value::kRequired) {
      const std::string wrong = option->take(std::nullopt, line);
      if (!wrong.empty()) return wrong;
      continue;
    }
    // The rest of the group is the value; else the next argument is.
    std::string_view value = arg.substr(at + 1);
    // "-dC" leaves "C" as the value, while "-d" leaves nothing and uses the next argument. An '='
    // is not skipped here: "-d=C" gives "=C".
    if (value.empty()) {
      if (*i + 1 >= args.size()) {
        return "option '-" + std::string(1, arg[at]) + "' needs a " +
               std::string(option->value_name);
      }
      value = args[++*i];
    }
    // The value has used up the group, so no letters are left to look at.
    return option->take(value, line);
  }
  return "";
}

// "  -d, --drive=LETTER" and the help beside it, each further help line
// under the first.
std::string OptionHelp(const Option& option) {
  constexpr std::size_t kHelpColumn = 24;
  std::string left = "  ";
  // Both branches are four characters wide, which lines up the long names whether or not there is
  // a short one.
  left += option.short_name != '\0'
              ? std::string{'-', option.short_name, ',', ' '}
              : std::string(4, ' ');
  left += "--";
  left += option.long_name;
  if (option.value == Value::kRequired) {
    left.append("=").append(option.value_name);
  } else if (option.value == Value::kOptional) {
    left.append("[=").append(option.value_name).append("]");
  }
  // Pads to column 24 but leaves at least two blanks. "  -d, --drive=LETTER" has 20 characters and
  // gets four; a left side longer than 22 pushes its first help line to the right.
  left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
  std::string text = left;
  for (const char c : option.help) {
    text += c;
    if (c == '\n') text.append(kHelpColumn, ' ');
  }
  return text + "\n";
}

}  // namespace

// The parser and the help take this as a parameter instead of asking for it themselves, so a
// caller can also pass the abilities of another kind of build.
BuildAbilities ThisBuild() {
#ifdef _WIN32
  return {.draws_pictures = false};
#else
  return {.draws_pictures = true};
#endif
}

CommandLine ParseCommandLine(const std::vector<std::string_view>& args,
                             const BuildAbilities& build) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string wrong;
    if (!options_ended && arg == "--") {
      // From here on each further argument is refused, a second "--" included. A lone "-" is
      // refused even before it, being shorter than two characters.
      options_ended = true;
    } else if (options_ended || arg.size() < 2 || arg[0] != '-') {
      // The program reads no file names or other words.
      wrong = "unexpected argument '" + std::string(arg) + "'";
    } else if (arg[1] == '-') {
      wrong = TakeLong(args, &i, build, &line);
    } else {
      wrong = TakeShort(args, &i, &line);
    }
    if (!wrong.empty()) {
      // The first fault ends the parsing. A fresh CommandLine is returned, so settings taken from
      // earlier arguments do not travel along with the error.
      CommandLine bad;
      bad.action = CommandLine::Action::kUsageError;
      bad.error = std::move(wrong);
      return bad;
    }
  }
  return line;
}

std::string HelpText(const BuildAbilities& build) {
  std::string text =
      "Usage: tarnowick [OPTION]...\n"
      "Reads a D'Bridge mailer's log, found anywhere on a DOS drive, and\n"
      "reports the inbound connections per modem speed on an 80x25 screen;\n"
      "writes the same screen as an ANSI bulletin and lists every file\n"
      "request in DBFreq.log.\n"
      "\n"
      "Options:\n";
  for (const Option& option : AllOptions()) {
    // The same condition as in TakeLong, so the help does not offer an option that the parser
    // would refuse.
    if (option.needs_pictures && !build.draws_pictures) continue;
    text += OptionHelp(option);
  }
  text +=
      "\n"
      "A FILE is a path as the shell gives it, relative to the working\n"
      "directory; the screens and the lines on standard error show it on\n"
      "the mapped drive that holds it.\n"
      "\n"
      "Questions the options leave open are asked on the terminal; when\n"
      "standard input is not a terminal, each byte of it is one key (CR or\n"
      "LF is Enter) and pauses take no time. With output redirected, the\n"
      "screen is drawn on the controlling terminal.\n"
      "\n"
      "Environment:\n"
      "  TRWK_DRIVE_<LETTER>   the host directory that drive LETTER: stands\n"
      "                        for (TRWK_DRIVE_C=/srv/fido); without one, C:\n"
      "                        is the host's root\n"
      "\n"
      "Files:\n"
      "  TRWK.CFG     the configuration, in the current directory\n"
      "  DBFreq.log   the file requests, made anew in the current directory\n"
      "  TRWK.ANS     the ANSI bulletin, in the configured directory\n"
      "\n"
      "Exit status:\n"
      "  0    normal end\n"
      "  1    no log found on the drive, or it cannot be opened, or\n"
      "       DBFreq.log cannot be written\n"
      "  2    no drive given at the drive prompt\n"
      "  4    no connects found in the log\n"
      "  64   a bad command line\n"
      "  69   the terminal cannot show the screen; nothing was touched\n"
      "  255  Ctrl-C, or standard input ended before the run did\n"
      "  any other: a run-time error, the DOS error number (2 file not\n"
      "       found, 3 path not found, 5 access denied, 101 disk full, ...)\n"
      "A failed run says what happened on standard error, one line for\n"
      "each output that failed; the exit status is the first failure's.\n";
  return text;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + std::string(kProgramVersion) +
         "\nbuild " + TRWK_BUILD_VERSION + "\n";
}

std::string_view ProgramName() { return kProgramName; }
std::string_view ProgramVersion() { return kProgramVersion; }
std::string_view BuildVersion() { return TRWK_BUILD_VERSION; }

std::string UsageErrorLine(const CommandLine& line) {
  // The full stop and the line end are added here, so the error texts themselves carry neither.
  return std::string(kProgramName) + ": " + line.error +
         ". Try 'tarnowick --help'.\n";
}

std::string StandardOutputTakenLine() {
  // Serves only to carry the text; UsageErrorLine reads nothing but the error field.
  CommandLine line;
  line.error =
      "'--json=-' writes the report on standard output, where the screen is "
      "drawn; redirect standard output, or name a file";
  return UsageErrorLine(line);
}

}  // namespace trwk
