#include "app/failure_line.h"

#include "dos/dos_error_names.h"
#include "dos/dos_path.h"

namespace trwk {

namespace {

constexpr std::string_view kProgramName = "tarnowick";

}  // namespace

std::string FailureLine(const Failure& failure, FileSystem& files,
                        std::string_view current_directory) {
  if (failure.what.empty()) return "";
  std::string line = std::string(kProgramName) + ": " + failure.what;
  if (!failure.file.empty()) {
    line.append(" ").append(FullDosPath(failure.file, current_directory));
    const std::string host = files.HostPath(failure.file);
    if (!host.empty()) line.append(" (").append(host).append(")");
  }
  if (failure.error != 0) {
    const std::string host_words = files.HostErrorWords(failure.error);
    line.append(": ").append(host_words.empty() ? DosErrorWords(failure.error)
                                                : host_words);
  }
  if (!failure.reason.empty()) line.append(": ").append(failure.reason);
  return line + "\n";
}

}  // namespace trwk
