#include "app/verbose_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/failure_line.h"
#include "base/cp437.h"
#include "loganalysis/freq_log.h"
#include "report/totals_screen.h"

namespace trwk {

namespace {

constexpr std::string_view kPrefix = "tarnowick: ";

// «C:\BBS\TRWK.ANS (/srv/bbs/TRWK.ANS)»: the DOS name in UTF-8, as the
// JSON report has it, the host's name as the host's own bytes.
std::string Named(const NamedFile& file) {
  const std::string dos = Cp437HighToUtf8(file.dos);
  if (file.host.empty()) return dos;
  return dos + " (" + file.host + ")";
}

std::string Counted(std::size_t count, std::string_view one) {
  std::string text = std::to_string(count) + " " + std::string(one);
  if (count != 1) text += 's';
  return text;
}

}  // namespace

std::string VerboseReport(const RunFacts& facts) {
  std::string text;
  // Names come from the disk and TRWK.CFG: escaped as in the failure line.
  auto line = [&text](const std::string& fact) {
    text.append(kPrefix).append(EscapeControls(fact)).append("\n");
  };
  if (facts.lock_waited) {
    line("waited for another run in " + facts.lock_directory + " to end");
  }
  if (!facts.lock_unavailable.empty()) {
    line("went on without locking " + facts.lock_directory + ": " +
         facts.lock_unavailable);
  }
  if (!facts.log_name.empty() && !facts.walked) {
    line("no walk: the log was named with --log");
  }
  if (facts.walked) {
    line("the walk met " + Counted(facts.logs_met.size(), "log") + " named " +
         Cp437HighToUtf8(facts.log_name));
    // All but the last one met, which is the log read.
    for (std::size_t i = 0; i + 1 < facts.logs_met.size(); ++i) {
      line("passed over " + Named(facts.logs_met[i]));
    }
    for (const RunFacts::Unread& unread : facts.unread) {
      line("the walk could not read " + Named(unread.directory) + ": " +
           unread.why);
    }
  }
  if (facts.log) {
    line("read " + Named(*facts.log) + ": " +
         Counted(static_cast<std::size_t>(facts.log_bytes), "byte") + ", " +
         Counted(static_cast<std::size_t>(facts.log_lines), "line"));
    if (facts.log_end_mark) {
      // The byte after the lines scanned: what follows it was not read.
      const int64_t after =
          std::max<int64_t>(facts.log_bytes - *facts.log_end_mark - 1, 0);
      line("an end mark (byte 26) at offset " +
           std::to_string(*facts.log_end_mark) + " ended the scan: " +
           Counted(static_cast<std::size_t>(after), "byte") +
           " after it left unread");
    }
  }
  for (const NamedFile& file : facts.written) line("wrote " + Named(file));
  for (const NamedFile& file : facts.written_in_place) {
    line(Named(file) + " written in place: its directory is not writable");
  }
  // The run's figures last, once the totals were shown.
  if (facts.counters) {
    line(Counted(static_cast<std::size_t>(ConnectionTotal(*facts.counters)),
                 "connection") +
         " counted, " +
         Counted(static_cast<std::size_t>(facts.requests_written),
                 "file request") +
         " written to " + std::string(kFreqLogName));
  }
  return text;
}

}  // namespace trwk
