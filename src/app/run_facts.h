#ifndef TARNOWICK_APP_RUN_FACTS_H_
#define TARNOWICK_APP_RUN_FACTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loganalysis/speed_counters.h"
#include "ports/clock.h"
#include "report/log_period.h"
#include "report/request_summary.h"
#include "report/totals_screen.h"

namespace trwk {

// A file in the two forms a person may look for it by.
struct NamedFile {
  std::string dos;   // «C:\BBS\TRWK.ANS»
  std::string host;  // «/srv/bbs/TRWK.ANS»; empty where the host has none
  friend bool operator==(const NamedFile&, const NamedFile&) = default;
};

// An output of the run that could not be made: which one ("picture"),
// its file where a drive reaches it, the run-time error's number (the exit
// code of a run it ends) and what the line on standard error says of it
// (after "tarnowick: ").
struct FailedOutput {
  std::string output;
  std::optional<NamedFile> file;
  int error = 0;
  std::string message;
};

// What a run did, as its steps hand it on: gathered once, whatever reports
// it afterwards. Each part stays empty when the run ended before its step.
struct RunFacts {
  // The run's working directory by its host path, once its lock on it was
  // taken (app/run_lock.h); whether another run held it, so that this one
  // waited for that run to end; and why the run went on without the lock,
  // empty when it had it.
  std::string lock_directory;
  bool lock_waited = false;
  std::string lock_unavailable;
  // The log's file name ("Dbridge.log"), once the drive prompt was
  // answered.
  std::string log_name;
  // Whether the drive was walked for the log (not when it was named).
  bool walked = false;
  // The logs of that name the walk met, in its order: the last one is the
  // log read.
  std::vector<NamedFile> logs_met;
  // The directories the walk met but could not read, in its order, each
  // with why in words ("access denied").
  struct Unread {
    NamedFile directory;
    std::string why;
    friend bool operator==(const Unread&, const Unread&) = default;
  };
  std::vector<Unread> unread;
  // The log read, its size and the lines scanned, once the scan ended;
  // the offset of the end mark (character 26) that stopped the scan before
  // the file's end, none when it read to the end.
  std::optional<NamedFile> log;
  int64_t log_bytes = 0;
  int64_t log_lines = 0;
  std::optional<int64_t> log_end_mark;
  // The request records the scan wrote to DBFreq.log.
  int64_t requests_written = 0;
  // The connections counted and their shares as the totals screen shows
  // them, once it was shown.
  std::optional<SpeedCounters> counters;
  SpeedPercents percents{};
  // What only the JSON report and the web page tell, gathered when one of
  // them is asked for, after the screen: the moment of the report, the
  // period the log's lines cover (none: no stamped line) and the file
  // requests summed up from DBFreq.log (none: it could not be read back).
  std::optional<DateTime> reported_at;
  std::optional<LogPeriod> period;
  std::optional<RequestSummary> requests;
  // The outputs that could not be made, in the order tried.
  std::vector<FailedOutput> failed_outputs;
  // Every file written whole, in the order written.
  std::vector<NamedFile> written;
  // Those of `written` that were rewritten in place (their directories
  // take no new file), in the same order.
  std::vector<NamedFile> written_in_place;
};

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_FACTS_H_
