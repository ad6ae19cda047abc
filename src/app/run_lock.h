#ifndef TARNOWICK_APP_RUN_LOCK_H_
#define TARNOWICK_APP_RUN_LOCK_H_

#include <ostream>
#include <string>
#include <string_view>

#include "app/run_facts.h"
#include "ports/directory_lock.h"

namespace trwk {

// One run at a time in a working directory: takes `lock` on it before the
// run touches the terminal or any file, and keeps it to the end. When
// another run holds it, says so on `notices` (standard error when it is a
// terminal; null: nowhere) and waits until that run has ended, so that
// DBFreq.log and TRWK.CFG are always one run's whole files. A lock the host
// cannot take leaves the run to go on without it. What happened goes to
// `facts`, for -v.
void LockWorkingDirectory(DirectoryLock& lock, std::ostream* notices,
                          RunFacts& facts);

// «tarnowick: another run is working in /srv/bbs; waiting for it to end»
// and its line end.
std::string WaitingNotice(std::string_view directory);

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_LOCK_H_
