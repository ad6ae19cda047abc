#ifndef TARNOWICK_APP_JSON_REPORT_H_
#define TARNOWICK_APP_JSON_REPORT_H_

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/run_facts.h"
#include "ports/file_system.h"

namespace trwk {

// The run's report as one JSON document (UTF-8, a line end after it), in
// the form doc/tarnowick-report.schema.json describes: the program, the
// moment of the report with the host's offset from UTC (`utc_offset`, in
// minutes), the log read (its size, the lines scanned, the end mark that
// stopped the scan), the six speeds with their counts and shares, the
// total, the period of the log's stamps, the file requests summed up, the
// files written, `itself` last (none: the report goes to standard output,
// and is no file), and the outputs that failed before it. Names the log
// and DBFreq.log hold, and DOS paths, are code page 437 and come out as
// the Unicode characters they stand for; host paths as the host spells
// them (bytes that are not UTF-8 as U+FFFD).
std::string JsonReport(const RunFacts& facts,
                       const std::optional<NamedFile>& itself, int utc_offset);

// Writes JsonReport to `path` (`itself` names it), replacing any file of
// that name only once the new one is written whole. Failures end the run
// with the run-time error report at the JSON report's segment;
// `check_break` as for WriteWholeFile.
void ExportJsonReport(const RunFacts& facts, const NamedFile& itself,
                      int utc_offset, FileSystem& files, std::string_view path,
                      const std::function<void()>& check_break = {});

// Writes JsonReport, with no file of its own, to `output` (standard
// output). Output that cannot be written whole ends the run with the
// run-time error report of a failed write at the JSON report's segment.
void PrintJsonReport(const RunFacts& facts, int utc_offset,
                     std::ostream* output);

// The ISO 8601 form of a local moment and its offset from UTC in minutes:
// "2026-03-09T04:30:00+01:00".
std::string IsoDateTime(const DateTime& local, int utc_offset);

}  // namespace trwk

#endif  // TARNOWICK_APP_JSON_REPORT_H_
