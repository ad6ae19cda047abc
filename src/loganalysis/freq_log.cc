#include "loganalysis/freq_log.h"

#include <memory>
#include <string>

#include "base/run_end.h"
#include "loganalysis/date_time_text.h"
#include "loganalysis/title_line.h"

namespace trwk {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHeadings =
    "  Date   Time       Name                Address      File Requested";
constexpr char kDoubleLine = static_cast<char>(205);

std::string Header(Clock& clock) {
  std::string text(6, ' ');
  text += kTitleLine;
  text += kLineEnd;
  text.append(20, ' ');
  text += DateText(clock);
  text.append(5, ' ');
  text += TimeText(clock);
  text += kLineEnd;
  text += ' ';
  text += kLineEnd;
  text += kColumnHeadings;
  text += kLineEnd;
  text.append(79, kDoubleLine);
  text += kLineEnd;
  return text;
}

}  // namespace

std::string PadTo18(std::string_view text) {
  std::string padded(text);
  if (padded.size() < 18) padded.append(18 - padded.size(), ' ');
  return padded;
}

bool FreqLogStart(FileSystem& files, Clock& clock, bool with_header,
                  int* error) {
  int first_error = dos_error::kNone;
  std::unique_ptr<DosFile> file;
  first_error = files.Create(kFreqLogName, &file);
  if (first_error == dos_error::kNone) {
    if (with_header) first_error = file->Write(Header(clock));
    // Closed also when the header was not written, so the file is left
    // empty.
    const int close_error = file->Close();
    if (first_error == dos_error::kNone) first_error = close_error;
  }
  if (error != nullptr) *error = first_error;
  return first_error == dos_error::kNone;
}

FreqLogFile::~FreqLogFile() {
  if (file_ != nullptr) file_->Close();
}

void FreqLogFile::Append(std::string_view record) {
  if (file_ == nullptr) {
    CheckFileOp(files_.OpenAppend(kFreqLogName, &file_), place::kFreqLog,
                place::kOpenAppend, kFreqLogName);
  }
  CheckFileOp(file_->Write(record), place::kFreqLog, place::kWrite,
              kFreqLogName);
}

void FreqLogFile::Close() {
  if (file_ == nullptr) return;
  const int error = file_->Close();
  file_.reset();
  CheckFileOp(error, place::kFreqLog, place::kClose, kFreqLogName);
}

void FreqLogRecord(FreqLogFile& log, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested) {
  // The stamp is not padded: a short one moves the other fields left.
  std::string record(stamp);
  record += "  ";
  record += PadTo18(name);
  record += "    ";
  record += PadTo18(address);
  record += PadTo18(requested);
  record += kLineEnd;
  log.Append(record);
}

void FreqLogRecord(FileSystem& files, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested) {
  FreqLogFile log(files);
  FreqLogRecord(log, stamp, name, address, requested);
  log.Close();
}

}  // namespace trwk
