/*
 * Turns the facts of a run into one JSON document and delivers it. JsonReport builds the whole
 * text in memory; ExportJsonReport hands that text to WriteWholeFile, and PrintJsonReport sends it
 * to a stream. The JSON type keeps keys in the order they are set, so the order of the assignments
 * in JsonReport is the order in the document.
 */
#include "app/json_report.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "base/cp437.h"
#include "base/run_end.h"
#include "ports/whole_file.h"
#include "report/totals_screen.h"

namespace trwk {

namespace {

using Json = nlohmann::ordered_json;

// Goes through uint8_t because char may be signed, which would make bytes from 128 up negative.
// The reserved size is only a lower bound, as such characters take more than one byte in UTF-8.
std::string Unicode(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (const char ch : cp437) text += Cp437Utf8(static_cast<uint8_t>(ch));
  return text;
}

// An unknown host path, held as an empty string, becomes null, so the key is still there for a
// reader.
Json HostPath(const std::string& host) {
  return host.empty() ? Json(nullptr) : Json(host);
}

Json File(const NamedFile& file) {
  return {{"dos_path", Unicode(file.dos)}, {"host_path", HostPath(file.host)}};
}

Json Requests(const RequestSummary& summary) {
  // Starting from an explicit array makes an empty list come out as []; a default Json would stay
  // null.
  Json files = Json::array();
  for (const RequestedFile& file : summary.files) {
    files.push_back({{"name", Unicode(file.name)}, {"count", file.count}});
  }
  Json systems = Json::array();
  for (const RequestingSystem& system : summary.systems) {
    systems.push_back({{"name", Unicode(system.name)},
                       {"address", Unicode(system.address)},
                       {"count", system.count}});
  }
  return {{"records", summary.records},
          {"files", std::move(files)},
          {"systems", std::move(systems)}};
}

}  // namespace

std::string IsoDateTime(const DateTime& local, int utc_offset) {
  // The sign is taken off before dividing, because division drops it for offsets under an hour:
  // -30 / 60 is 0. With the sign apart, -30 gives "-00:30" and -210 gives "-03:30".
  const char sign = utc_offset < 0 ? '-' : '+';
  const int minutes = std::abs(utc_offset);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                local.year, local.month, local.day, local.hour, local.minute,
                local.second, sign, minutes / 60, minutes % 60);
  return text;
}

std::string JsonReport(const RunFacts& facts,
                       const std::optional<NamedFile>& itself, int utc_offset) {
  Json document;
  document["program"] = {{"name", std::string(ProgramName())},
                         {"version", std::string(ProgramVersion())},
                         {"build", std::string(BuildVersion())}};
  document["run"] = {
      {"date", facts.reported_at
                   ? Json(IsoDateTime(*facts.reported_at, utc_offset))
                   : Json(nullptr)}};
  // Without a log the object starts empty, so dos_path and host_path are left out altogether,
  // while the keys set below are still written.
  Json log = facts.log ? File(*facts.log) : Json::object();
  log["bytes"] = facts.log_bytes;
  log["lines"] = facts.log_lines;
  log["end_mark"] =
      facts.log_end_mark ? Json(*facts.log_end_mark) : Json(nullptr);
  log["first_stamp"] =
      facts.period ? Json(Unicode(facts.period->first)) : Json(nullptr);
  log["last_stamp"] =
      facts.period ? Json(Unicode(facts.period->last)) : Json(nullptr);
  document["log"] = std::move(log);
  Json speeds = Json::array();
  // A run that ended before counting still gets its speed rows and a total, from default counters.
  const SpeedCounters counters = facts.counters.value_or(SpeedCounters{});
  // The bauds, the counters and the percents run in parallel: index i must mean the same speed in
  // all three.
  for (std::size_t i = 0; i < kSpeedBauds.size(); ++i) {
    speeds.push_back({{"baud", kSpeedBauds[i]},
                      {"count", counters[i]},
                      {"percent", facts.percents[i].rounded},
                      {"share", facts.percents[i].share}});
  }
  document["speeds"] = std::move(speeds);
  document["total"] = ConnectionTotal(counters);
  document["requests"] =
      facts.requests ? Requests(*facts.requests) : Json(nullptr);
  Json written = Json::array();
  for (const NamedFile& file : facts.written) written.push_back(File(file));
  // The report has to list itself before it is written, since its text is complete before the file
  // is made.
  if (itself) written.push_back(File(*itself));
  document["written"] = std::move(written);
  Json failed = Json::array();
  for (const FailedOutput& output : facts.failed_outputs) {
    // The message as the line on standard error has it: the DOS name in
    // UTF-8 already.
    failed.push_back(
        {{"output", output.output},
         {"file", output.file ? File(*output.file) : Json(nullptr)},
         {"error", output.error},
         {"message", output.message}});
  }
  document["failed"] = std::move(failed);
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void ExportJsonReport(const RunFacts& facts, const NamedFile& itself,
                      int utc_offset, FileSystem& files, std::string_view path,
                      const std::function<void()>& check_break) {
  WriteWholeFile(files, path, JsonReport(facts, itself, utc_offset),
                 WholeFilePlacesOf(place::kJsonFile), check_break);
}

void PrintJsonReport(const RunFacts& facts, int utc_offset,
                     std::ostream* output) {
  const std::string report = JsonReport(facts, std::nullopt, utc_offset);
  // The flush is part of the test: a write may only fill the stream's buffer, and a full disk or
  // closed pipe then shows up when the buffer is emptied. A null `output` counts as a failed write
  // too.
  if (output != nullptr &&
      output->write(report.data(), static_cast<std::streamsize>(report.size()))
          .flush()) {
    return;
  }
  // A stream with its error bits set ignores further writes, so they are cleared before the run is
  // ended.
  if (output != nullptr) output->clear();
  EndRun(dos_error::kWriteError,
         RuntimeErrorReport(dos_error::kWriteError, place::kJsonFile,
                            place::kWrite),
         Failure{"can't write the JSON report to standard output"});
}

}  // namespace trwk
