#include "loganalysis/freq_log.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/pending_block.h"
#include "base/run_end.h"
#include "loganalysis/date_time_text.h"
#include "loganalysis/title_line.h"

namespace trwk {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnHeadings =
    "  Date   Time       Name                Address      File Requested";
constexpr char kDoubleLine = static_cast<char>(205);
// A record's name, address and requested text are padded to this width.
constexpr std::size_t kFieldWidth = 18;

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

bool FreqLogBegin(FileSystem& files, Clock& clock,
                  std::unique_ptr<DosFile>* started, int* error) {
  std::unique_ptr<DosFile> file;
  int first_error = files.Create(kFreqLogName, &file);
  if (first_error == dos_error::kNone) {
    first_error = file->Write(Header(clock));
    if (first_error == dos_error::kNone) {
      file->BeginClose();
      *started = std::move(file);
    } else {
      file->Close();  // nothing replaced
    }
  }
  if (error != nullptr) *error = first_error;
  return first_error == dos_error::kNone;
}

FreqLogFile::FreqLogFile(FileSystem& files)
    : files_(files), block_(new char[kBlockSize]) {}

FreqLogFile::~FreqLogFile() {
  if (file_ == nullptr) return;
  WriteBlock();
  file_->Close();
  UnwatchPendingBlock();
}

void FreqLogFile::AwaitStart(std::unique_ptr<DosFile> started,
                             std::function<void(int error)> failed) {
  started_ = std::move(started);
  start_failed_ = std::move(failed);
}

void FreqLogFile::FinishStart() {
  if (started_ == nullptr) return;
  const int error = started_->FinishClose();
  started_.reset();
  if (error != dos_error::kNone && start_failed_) start_failed_(error);
}

int FreqLogFile::WriteBlock() {
  if (used_ == 0) return dos_error::kNone;
  // The block is written once: after a failure its records are dropped, as
  // a failed write of each of them on its own would have dropped them.
  BeginPendingBlockWrite();
  const int error = file_->Write(std::string_view(block_.get(), used_));
  used_ = 0;
  SetPendingBlockSize(0);
  EndPendingBlockWrite();
  return error;
}

void FreqLogFile::Append(std::string_view record) {
  if (file_ == nullptr) {
    FinishStart();
    CheckFileOp(files_.OpenAppend(kFreqLogName, &file_), place::kFreqLog,
                place::kOpenAppend, kFreqLogName);
    WatchPendingBlock(file_->HostHandle(), block_.get());
  }
  if (record.size() > kBlockSize - used_) {
    CheckFileOp(WriteBlock(), place::kFreqLog, place::kWrite, kFreqLogName);
    if (record.size() > kBlockSize) {
      CheckFileOp(file_->Write(record), place::kFreqLog, place::kWrite,
                  kFreqLogName);
      return;
    }
  }
  std::memcpy(block_.get() + used_, record.data(), record.size());
  used_ += record.size();
  SetPendingBlockSize(used_);
}

void FreqLogFile::Close() {
  FinishStart();
  if (file_ == nullptr) return;
  const int write_error = WriteBlock();
  if (write_error != dos_error::kNone) {
    // Reported as the write it is; the file is still closed first.
    file_->Close();
    file_.reset();
    UnwatchPendingBlock();
    RaiseRuntimeError(write_error, place::kFreqLog, place::kWrite,
                      kFreqLogName);
  }
  UnwatchPendingBlock();
  const int error = file_->Close();
  file_.reset();
  CheckFileOp(error, place::kFreqLog, place::kClose, kFreqLogName);
}

namespace {

// Copies `text` to `out`, with blanks after it up to `width` characters;
// the end of what was written.
char* PutPadded(char* out, std::string_view text, std::size_t width = 0) {
  if (!text.empty()) {  // an empty text may have no place at all
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  }
  if (text.size() < width) {
    std::memset(out, ' ', width - text.size());
    out += width - text.size();
  }
  return out;
}

}  // namespace

void FreqLogRecord(FreqLogFile& log, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested) {
  const auto padded = [](std::string_view text) {
    return std::max(text.size(), kFieldWidth);
  };
  const std::size_t size = stamp.size() + 2 + padded(name) + 4 +
                           padded(address) + padded(requested) +
                           kLineEnd.size();
  // Made in place: a record per request line of a busy log adds up.
  char small[256];
  std::string large;
  char* const record =
      size <= sizeof small ? small : (large.resize(size), large.data());
  char* out = record;
  // The stamp is not padded: a short one moves the other fields left.
  out = PutPadded(out, stamp);
  out = PutPadded(out, "  ");
  out = PutPadded(out, name, kFieldWidth);
  out = PutPadded(out, "    ");
  out = PutPadded(out, address, kFieldWidth);
  out = PutPadded(out, requested, kFieldWidth);
  out = PutPadded(out, kLineEnd);
  log.Append(std::string_view(record, static_cast<std::size_t>(out - record)));
}

}  // namespace trwk
