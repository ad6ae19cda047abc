#ifndef TARNOWICK_APP_FAILURE_LINE_H_
#define TARNOWICK_APP_FAILURE_LINE_H_

#include <string>
#include <string_view>

#include "base/run_end.h"
#include "ports/file_system.h"

namespace trwk {

// The plain line that a failed run leaves on standard error, whether a
// person watched it or not: "tarnowick: ", what happened, the file in its
// DOS and host forms, the DOS error in words (the host's own where they say
// more, as "file too large" for a write error) and what lay behind it when
// that is known, then a line end:
//   tarnowick: can't write C:\BBS\TRWK.ANS (/srv/bbs/TRWK.ANS): access denied
// Empty when nothing failed.
//
// The DOS name is written in UTF-8, as the JSON report has it (code page
// 437's bytes 128 to 255 as their Unicode characters), so the line reads
// right in a terminal and in cron's mail; the host's name is the host's own
// bytes. What a terminal would act on rather than show is written as \xNN:
// the control bytes, DEL and the C1 controls of UTF-8 (the names come from
// TRWK.CFG and the disk, and may hold anything).
std::string FailureLine(const Failure& failure, FileSystem& files,
                        std::string_view current_directory);

// What FailureLine says after "tarnowick: ", as it is: no byte escaped, no
// line end (the JSON report keeps it so). Empty when nothing failed.
std::string FailureWords(const Failure& failure, FileSystem& files,
                         std::string_view current_directory);

// `text` with the bytes FailureLine escapes written as \xNN; the -v lines
// (VerboseReport) escape theirs the same way.
std::string EscapeControls(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_APP_FAILURE_LINE_H_
