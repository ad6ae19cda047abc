#include "loganalysis/scan_log.h"

#include <cstdint>
#include <memory>
#include <string>

#include "base/colours.h"
#include "base/exit_codes.h"
#include "base/run_end.h"
#include "loganalysis/freq_log.h"
#include "loganalysis/line_rules.h"
#include "loganalysis/log_reader.h"
#include "loganalysis/scan_lines.h"
#include "screen/abort_box.h"

namespace trwk {

namespace {

constexpr std::string_view kCantFindLog = "Can't find log!.  Program Aborting.";

// Each file request becomes a record in DBFreq.log at once.
class FreqLogWriter : public FileRequestSink {
 public:
  explicit FreqLogWriter(FileSystem& files) : file_(files) {}
  void FileRequested(const CurrentCall& call,
                     std::string_view requested) override {
    FreqLogRecord(file_, call.stamp, call.name, call.address, requested);
  }
  void Close() { file_.Close(); }

 private:
  FreqLogFile file_;
};

// The line number on row 7, after "Processing Line: ".
class LineCountOnScreen : public ScanProgress {
 public:
  explicit LineCountOnScreen(Console& console) : console_(console) {}
  void LinesRead(int64_t lines) override {
    // Background 9 leaves blue (the console keeps three bits); the text
    // colour is whatever the configuration step left, white.
    console_.MoveCursor(18, 7);
    console_.SetTextBackground(kLightBlue);
    console_.ConsoleWriteNumber(lines);
    console_.ConsoleLineEnd();
  }

 private:
  Console& console_;
};

}  // namespace

SpeedCounters ScanLog(WindowKit& kit, FileSystem& files, Clock& clock,
                      const FoundLog& found) {
  if (!found.found()) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound, found.missing);
  }
  const std::string_view log_path = found.path;

  // DBFreq.log is made in any case; it stays empty when the log cannot be
  // opened. Only then is either failure reported.
  std::unique_ptr<DosFile> log;
  const int open_error = files.OpenRead(log_path, &log);
  int start_error = dos_error::kNone;
  FreqLogStart(files, clock, open_error == dos_error::kNone, &start_error);
  if (open_error != dos_error::kNone) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound,
             {"can't read", std::string(log_path), open_error});
  }
  if (start_error != dos_error::kNone) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound,
             {"can't write", std::string(kFreqLogName), start_error});
  }

  kit.PutText(1, 7, kCyan, kBlue, "Processing Line: ");
  FreqLogWriter freq_log(files);
  LogReader reader(*log, place::kMailerLog, log_path);
  LineCountOnScreen progress(kit.console());
  CurrentCall call;
  SpeedCounters counters{};
  ScanLines(reader, &call, &counters, freq_log, progress);
  freq_log.Close();
  CheckFileOp(log->Close(), place::kMailerLog, place::kClose, log_path);
  return counters;
}

}  // namespace trwk
