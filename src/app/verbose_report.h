#ifndef TARNOWICK_APP_VERBOSE_REPORT_H_
#define TARNOWICK_APP_VERBOSE_REPORT_H_

#include <string>

#include "app/run_facts.h"

namespace trwk {

// The plain lines of --verbose, one per fact, each "tarnowick: ..." and a
// line end: whether the run waited for another run in its working
// directory (or went on without locking it, and why), the logs the walk
// met (and those it passed over), the log read with its size and lines,
// each file written, and each written in place (truncated and written
// anew, its directory not writable). Files are named in their DOS and host
// forms, with what a terminal would act on written as \xNN, as in
// FailureLine.
std::string VerboseReport(const RunFacts& facts);

}  // namespace trwk

#endif  // TARNOWICK_APP_VERBOSE_REPORT_H_
