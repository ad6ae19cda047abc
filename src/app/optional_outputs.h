#ifndef TARNOWICK_APP_OPTIONAL_OUTPUTS_H_
#define TARNOWICK_APP_OPTIONAL_OUTPUTS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/run.h"
#include "app/run_facts.h"
#include "base/text_screen.h"
#include "ports/file_system.h"

namespace trwk {

// What a writer of an optional output is given.
struct OutputJob {
  Host& host;
  const TextScreen& screen;
  // The bulletin's bytes, written or not: the picture is drawn from them.
  const std::string& ansi;
  RunFacts& facts;
  std::string_view start_directory;
  const std::function<void()>& check_break;
};

// An output the command line may ask for besides the bulletin, one row
// each: the option parser, --help, the check for clashing files, the export
// and the JSON report's list of failures all read the rows, so that a new
// output is a row and a writer.
struct OptionalOutput {
  std::string_view option;  // the long option, --OPTION[=FILE]
  std::string_view help;    // its text in --help; lines after the first
                            // begin with '\n'
  std::string_view suffix;  // added to the bulletin's name without FILE
  uint16_t segment;         // the run-time error report's segment
  std::string_view what;    // in a clash's words: "the picture"
  std::string_view failed;  // in the JSON report's failures: "picture"
  bool needs_pictures;      // only a build with a picture library has it
  bool to_standard_output;  // FILE kStandardOutputFile is standard output
  // Where RunOptions keeps the option's FILE ("": none given).
  std::optional<std::string> RunOptions::*file;
  // Writes the output to the DOS path `path`, or to standard output when
  // `path` is empty; a failure ends the run as a file's does.
  void (*write)(const OutputJob& job, std::string_view path);
};

// The rows, in the order the outputs are made (after the bulletin), and
// how many there are.
std::span<const OptionalOutput> OptionalOutputs();
inline constexpr std::size_t kOptionalOutputCount = 3;

// Whether `options` ask for `output` on standard output.
bool GoesToStandardOutput(const OptionalOutput& output,
                          const RunOptions& options);

// The DOS path `output` is written to: the FILE the command line named (a
// host path), or the bulletin's with the output's suffix; empty for
// standard output, or when no drive reaches the FILE.
std::string OptionalOutputPath(FileSystem& files, const OptionalOutput& output,
                               const RunOptions& options,
                               std::string_view bulletin);

}  // namespace trwk

#endif  // TARNOWICK_APP_OPTIONAL_OUTPUTS_H_
