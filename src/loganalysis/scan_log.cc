#include "loganalysis/scan_log.h"

#include <cstdint>
#include <functional>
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
// How much of a log with no size of its own is read at a time to count
// the bytes after its end mark.
constexpr std::size_t kRestChunk = 64 * 1024;

// Each file request becomes a record in DBFreq.log at once, and is
// counted.
class FreqLogWriter : public FileRequestSink {
 public:
  explicit FreqLogWriter(FileSystem& files) : file_(files) {}
  void FileRequested(const CurrentCall& call,
                     std::string_view requested) override {
    FreqLogRecord(file_, call.stamp, call.name, call.address, requested);
    ++records_;
  }
  int64_t records() const { return records_; }
  void AwaitStart(std::unique_ptr<DosFile> started,
                  std::function<void(int error)> failed) {
    file_.AwaitStart(std::move(started), std::move(failed));
  }
  void Close() { file_.Close(); }

 private:
  FreqLogFile file_;
  int64_t records_ = 0;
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

// The log as the reader sees it, counting the bytes read.
class CountedFile : public DosFile {
 public:
  explicit CountedFile(DosFile& file) : file_(file) {}
  int Read(void* data, std::size_t size, std::size_t* got) override {
    const int error = file_.Read(data, size, got);
    if (error == dos_error::kNone) bytes_ += static_cast<int64_t>(*got);
    return error;
  }
  int Write(std::string_view data) override { return file_.Write(data); }
  int Close() override { return file_.Close(); }
  int HostHandle() const override { return file_.HostHandle(); }
  int Size(int64_t* size) override { return file_.Size(size); }
  int64_t bytes() const { return bytes_; }

 private:
  DosFile& file_;
  int64_t bytes_ = 0;
};

// The size of the log that `counted` has read up to an end mark: as the
// file tells it, or else by reading it through, as far as it can be read.
int64_t SizeAfterEndMark(CountedFile& counted) {
  int64_t size = 0;
  if (counted.Size(&size) == dos_error::kNone) return size;
  std::string rest(kRestChunk, '\0');
  std::size_t got = 0;
  do {
    if (counted.Read(rest.data(), rest.size(), &got) != dos_error::kNone) {
      break;
    }
  } while (got != 0);
  return counted.bytes();
}

}  // namespace

SpeedCounters ScanLog(WindowKit& kit, FileSystem& files, Clock& clock,
                      const FoundLog& found, LogScanned* scanned) {
  if (!found.found()) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound, found.missing);
  }
  const std::string_view log_path = found.path;

  // DBFreq.log is made in any case; it stays empty when the log cannot be
  // opened. Only then is either failure reported. With its header, the new
  // file replaces the old one while the scan begins.
  std::unique_ptr<DosFile> log;
  const int open_error = files.OpenRead(log_path, &log);
  int start_error = dos_error::kNone;
  std::unique_ptr<DosFile> started;
  if (open_error == dos_error::kNone) {
    FreqLogBegin(files, clock, &started, &start_error);
  } else {
    FreqLogStart(files, clock, false, &start_error);
  }
  const auto cant_write = [&kit](int error) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound,
             {"can't write", std::string(kFreqLogName), error});
  };
  if (open_error != dos_error::kNone) {
    AbortRun(kit, kCantFindLog, kExitLogNotFound,
             {"can't read", std::string(log_path), open_error});
  }
  if (start_error != dos_error::kNone) cant_write(start_error);

  kit.PutText(1, 7, kCyan, kBlue, "Processing Line: ");
  FreqLogWriter freq_log(files);
  freq_log.AwaitStart(std::move(started), cant_write);
  CountedFile counted(*log);
  LogReader reader(counted, place::kMailerLog, log_path);
  LineCountOnScreen progress(kit.console());
  CurrentCall call;
  SpeedCounters counters{};
  const int64_t lines = ScanLines(reader, &call, &counters, freq_log, progress);
  if (scanned != nullptr) {
    *scanned = {counted.bytes(), lines, freq_log.records(), counted.bytes(),
                reader.end_mark()};
    if (scanned->end_mark) scanned->size = SizeAfterEndMark(counted);
  }
  freq_log.Close();
  CheckFileOp(log->Close(), place::kMailerLog, place::kClose, log_path);
  return counters;
}

}  // namespace trwk
