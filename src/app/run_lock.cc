/*
 * Tries the lock without waiting first, so that the notice is out before the call that waits, and
 * leaves the outcome in the run's facts.
 */
#include "app/run_lock.h"

namespace trwk {

namespace {

constexpr std::string_view kNoReasonGiven = "the system gave no reason";

}  // namespace

std::string WaitingNotice(std::string_view directory) {
  return "tarnowick: another run is working in " + std::string(directory) +
         "; waiting for it to end\n";
}

void LockWorkingDirectory(DirectoryLock& lock, std::ostream* notices,
                          RunFacts& facts) {
  facts.lock_directory = lock.DirectoryName();
  DirectoryLock::Attempt attempt = lock.TryTake();
  if (attempt == DirectoryLock::Attempt::kBusy) {
    if (notices != nullptr) {
      *notices << WaitingNotice(facts.lock_directory) << std::flush;
    }
    attempt = lock.Take();
    // Stays false when the wait ends in kUnavailable; the reason is then recorded below instead.
    facts.lock_waited = attempt == DirectoryLock::Attempt::kTaken;
  }
  if (attempt == DirectoryLock::Attempt::kUnavailable) {
    facts.lock_unavailable = lock.Unavailable();
    // -v must still tell that the run had no lock.
    if (facts.lock_unavailable.empty()) {
      // VerboseReport takes an empty reason to mean that the lock was held.
      facts.lock_unavailable = std::string(kNoReasonGiven);
    }
  }
}

}  // namespace trwk
