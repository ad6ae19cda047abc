/*
 * Finds outputs that would land on a file the run already uses, by comparing the identities
 * FileSystem gives for their paths. FindFileClash does the comparing for two callers:
 * CommandLineClash builds its lists from the options and returns a text, while RefuseFileClashes
 * takes finished lists and ends the run.
 */
#include "app/file_clash.h"

#include "app/optional_outputs.h"
#include "base/run_end.h"
#include "config/config_file.h"
#include "loganalysis/freq_log.h"

namespace trwk {

std::optional<FileClash> FindFileClash(FileSystem& files,
                                       const std::vector<RunFile>& outputs,
                                       const std::vector<RunFile>& inputs) {
  struct Known {
    const RunFile* file;
    std::string identity;
  };
  // Holds pointers into `inputs` and `outputs`, which outlive it. The inputs go in first and are
  // not compared with each other, so one file read under two names is no clash.
  std::vector<Known> known;
  for (const RunFile& input : inputs) {
    std::string identity = files.FileIdentity(input.path);
    if (!identity.empty()) known.push_back({&input, std::move(identity)});
  }
  for (const RunFile& output : outputs) {
    std::string identity = files.FileIdentity(output.path);
    // Two empty identities would compare equal and make unrelated files look like one.
    if (identity.empty()) continue;
    for (const Known& other : known) {
      if (other.identity == identity) return FileClash{output, *other.file};
    }
    // Added only after its own check, so an output never matches itself. When the second output
    // leads to the first one's file, the second is reported as `output` and the first as `other`.
    known.push_back({&output, std::move(identity)});
  }
  return std::nullopt;
}

std::string CommandLineClash(FileSystem& files, const RunOptions& options) {
  // What the command line names that a drive reaches; a file no drive
  // reaches is reported where it is used.
  auto named = [&files](std::string_view option,
                        const std::optional<std::string>& host_path,
                        std::vector<RunFile>* list) {
    // An option given without a FILE holds an empty string; it names nothing that could be checked
    // here.
    if (!host_path || host_path->empty()) return;
    std::string path = files.DosPathOf(*host_path);
    if (path.empty()) return;
    list->push_back({std::string(option) + "=" + *host_path, std::move(path)});
  };
  // Stands first, so an option that leads to the same file is the one named as the clashing
  // output. It is also checked against the inputs itself, which catches a --log that names it.
  std::vector<RunFile> outputs = {
      {std::string(kFreqLogName), std::string(kFreqLogName)}};
  for (const OptionalOutput& output : OptionalOutputs()) {
    // (Standard output is no file of the run.)
    if (GoesToStandardOutput(output, options)) continue;
    named("--" + std::string(output.option), options.*output.file, &outputs);
  }
  std::vector<RunFile> inputs = {
      {std::string(kConfigFileName), std::string(kConfigFileName)}};
  named("--log", options.log, &inputs);
  const std::optional<FileClash> clash = FindFileClash(files, outputs, inputs);
  if (!clash) return {};
  return "tarnowick: " + clash->output.what + " names the same file as " +
         clash->other.what +
         "; an output never replaces another file of "
         "the run\n";
}

void RefuseFileClashes(FileSystem& files, const std::vector<RunFile>& outputs,
                       const std::vector<RunFile>& inputs) {
  const std::optional<FileClash> clash = FindFileClash(files, outputs, inputs);
  if (!clash) return;
  EndRun(dos_error::kAccessDenied,
         RuntimeErrorReport(dos_error::kAccessDenied, clash->output.segment,
                            place::kCreate),
         Failure{std::string(FileOpWords(place::kCreate)), clash->output.path,
                 dos_error::kAccessDenied, "it is also " + clash->other.what});
}

}  // namespace trwk
