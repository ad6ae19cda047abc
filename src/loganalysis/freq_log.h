#ifndef TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
#define TARNOWICK_LOGANALYSIS_FREQ_LOG_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ports/clock.h"
#include "ports/file_system.h"

namespace trwk {

inline constexpr std::string_view kFreqLogName = "DBFreq.log";

// The form of DBFreq.log, for its writer and its readers: lines end in
// CR LF, and the header ends in a rule of double lines (code page 437's
// 205). A record is the caller's stamp (kCallStampSize characters, or none
// outside a call), kFreqNameGap blanks, the name padded to kFreqFieldWidth,
// kFreqAddressGap blanks, the address padded so too, then the file
// requested padded so too.
inline constexpr std::string_view kFreqLineEnd = "\r\n";
inline constexpr char kFreqDoubleLine = static_cast<char>(205);
inline constexpr std::size_t kFreqFieldWidth = 18;
inline constexpr std::size_t kFreqNameGap = 2;
inline constexpr std::size_t kFreqAddressGap = 4;

// Creates DBFreq.log empty in the current directory and, when `with_header`
// is set, writes its five header lines. False when anything failed; then
// `error`, when given, gets the first DOS error.
bool FreqLogStart(FileSystem& files, Clock& clock, bool with_header,
                  int* error = nullptr);

// Begins DBFreq.log with its header as FreqLogStart does, but leaves the
// new file's replacement of the old one going on beside the scan where the
// host can do that (DosFile::BeginReplace): the log's lines before its
// first request need not wait for the disk. The file stays open for the
// records. False when the file could not be
// made or its header written (the old file stays); then `error`, when
// given, gets the DOS error. Otherwise *started is the file being closed,
// for FreqLogFile::AwaitStart.
bool FreqLogBegin(FileSystem& files, Clock& clock,
                  std::unique_ptr<DosFile>* started, int* error = nullptr);

// DBFreq.log written on while a scan runs: through the file that
// FreqLogBegin began (AwaitStart), never opened again by its name, so the
// records go to the file whose header they follow; without one, opened
// for appending at the first record. It is closed at the end of the scan.
// Records collect in a block that goes to the file in one write when it is full
// and when the file is closed: a write per record would cost more than the rest
// of the scan on a busy log.
//
// However the run ends once the file is open, the records collected so far
// are written first, so the file holds every record of the lines read: Close
// at the end of the scan; the destructor when the run ends early (the abort
// box, Ctrl-C, a run-time error in another file); and the handler of every
// signal that ends the process, through the pending block
// (base/pending_block.h).
//
// A failed block write ends the run with the run-time error report for a
// write (0002:0060), when that block is written: at the record that fills
// it, or at Close.
class FreqLogFile {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit FreqLogFile(FileSystem& files);
  FreqLogFile(const FreqLogFile&) = delete;
  FreqLogFile& operator=(const FreqLogFile&) = delete;
  // Writes what was collected and closes a file still open, without a
  // report (the run is ending already).
  ~FreqLogFile();

  // The file that FreqLogBegin left replacing the old DBFreq.log. The first
  // record and Close wait until it has replaced it (the destructor too,
  // without a report); a failure there goes to `failed`, which ends the
  // run.
  void AwaitStart(std::unique_ptr<DosFile> started,
                  std::function<void(int error)> failed);

  // Adds one record line, opening the file first if need be. Failures end
  // the run with the run-time error report.
  void Append(std::string_view record);
  // Room for a record of at most kBlockSize bytes at the end of the block,
  // opening the file and writing the full block out first if need be;
  // Commit adds the `size` bytes put there. Records are made in place so.
  char* Reserve(std::size_t size);
  void Commit(std::size_t size);
  // Writes what was collected and closes the file; a failure ends the run
  // with the run-time error report.
  void Close();

 private:
  // Writes the records collected; the DOS error number of that write.
  int WriteBlock();
  // Waits for the start given to AwaitStart, if any.
  void FinishStart();
  // Opens the file for the first record, once its start has finished.
  void Open();

  FileSystem& files_;
  std::unique_ptr<DosFile> file_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  std::unique_ptr<DosFile> started_;
  std::function<void(int)> start_failed_;
};

// Appends one record line. Failures end the run with the run-time error
// report.
void FreqLogRecord(FreqLogFile& log, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
