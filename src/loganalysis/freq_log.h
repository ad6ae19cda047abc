#ifndef TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
#define TARNOWICK_LOGANALYSIS_FREQ_LOG_H_

#include <memory>
#include <string>
#include <string_view>

#include "ports/clock.h"
#include "ports/file_system.h"

namespace trwk {

inline constexpr std::string_view kFreqLogName = "DBFreq.log";

// Creates DBFreq.log empty in the current directory and, when `with_header`
// is set, writes its five header lines. False when anything failed; then
// `error`, when given, gets the first DOS error.
bool FreqLogStart(FileSystem& files, Clock& clock, bool with_header,
                  int* error = nullptr);

// DBFreq.log opened for appending while a scan runs. It is opened at the
// first record and closed at the end of the scan; each record goes to the
// file with one write of its own, so it is in the file as soon as its log
// line has been read, without an open and a close for every record (those
// would cost more than the whole scan on a busy log).
class FreqLogFile {
 public:
  explicit FreqLogFile(FileSystem& files) : files_(files) {}
  FreqLogFile(const FreqLogFile&) = delete;
  FreqLogFile& operator=(const FreqLogFile&) = delete;
  // Closes a file still open without a report (the run is ending already).
  ~FreqLogFile();

  // Appends one record line, opening the file first if need be. Failures end
  // the run with the run-time error report.
  void Append(std::string_view record);
  // Closes the file; a failure ends the run with the run-time error report.
  void Close();

 private:
  FileSystem& files_;
  std::unique_ptr<DosFile> file_;
};

// Appends one record line. Failures end the run with the run-time error
// report.
void FreqLogRecord(FreqLogFile& log, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested);

// One record on its own: the file opened, the record written, the file
// closed.
void FreqLogRecord(FileSystem& files, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested);

// The text with blanks appended up to 18 characters; never cut.
std::string PadTo18(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
