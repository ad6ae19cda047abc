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
std::string FailureLine(const Failure& failure, FileSystem& files,
                        std::string_view current_directory);

}  // namespace trwk

#endif  // TARNOWICK_APP_FAILURE_LINE_H_
