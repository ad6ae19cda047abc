/*
 * Appends one mark per opened file and scans them in order, so the earliest match under a
 * different path is the answer.
 */
#include "dos/run_file_marks.h"

#include <utility>

namespace trwk {

void RunFileMarks::Add(std::string_view path, std::string identity,
                       std::string name_identity) {
  marks_.push_back(
      {std::string(path), std::move(identity), std::move(name_identity)});
}

std::string RunFileMarks::OtherFileOfTheRun(
    std::string_view path, const std::string& identity,
    const std::string& name_identity) const {
  for (const Mark& mark : marks_) {
    if (mark.path == path) continue;  // the same file, opened again
    // Only an existing file's identity counts here; an empty name identity matches nothing.
    if ((identity.starts_with("file ") && identity == mark.identity) ||
        (!name_identity.empty() && name_identity == mark.name_identity)) {
      return mark.path;
    }
  }
  return {};
}

}  // namespace trwk
