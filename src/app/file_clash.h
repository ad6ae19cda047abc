#ifndef TARNOWICK_APP_FILE_CLASH_H_
#define TARNOWICK_APP_FILE_CLASH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "ports/file_system.h"

namespace trwk {

// A file of the run: what it is, in words, and its DOS path; for an output,
// the segment its run-time errors are reported at.
struct RunFile {
  std::string what;
  std::string path;
  uint16_t segment = 0;
};

// An output that names a file the run reads, or another output's.
struct FileClash {
  RunFile output;
  RunFile other;
};

// The first of `outputs` that leads to the same file as one of `inputs` or
// an output before it, compared as the host tells files apart (not as
// texts); none when the host cannot tell.
std::optional<FileClash> FindFileClash(FileSystem& files,
                                       const std::vector<RunFile>& outputs,
                                       const std::vector<RunFile>& inputs);

// The line on standard error for a file named on the command line that
// would replace TRWK.CFG, DBFreq.log, the log named with --log or another
// file named there; empty when there is none. Checked before anything is
// touched.
std::string CommandLineClash(FileSystem& files, const RunOptions& options);

// Ends the run with run-time error 5 (access denied) at an output's
// creation when it would replace one of `inputs` or another output. Called
// once the log is known, before anything is made.
void RefuseFileClashes(FileSystem& files, const std::vector<RunFile>& outputs,
                       const std::vector<RunFile>& inputs);

}  // namespace trwk

#endif  // TARNOWICK_APP_FILE_CLASH_H_
