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

constexpr std::string_view kLineEnd = kFreqLineEnd;
constexpr std::string_view kColumnHeadings =
    "  Date   Time       Name                Address      File Requested";
constexpr char kDoubleLine = kFreqDoubleLine;
constexpr std::size_t kFieldWidth = kFreqFieldWidth;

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
      file->BeginReplace();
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
  const int error = started_->FinishReplace();
  if (error == dos_error::kNone) {
    // The records go on in the file that was begun, whatever its name
    // leads to by now.
    file_ = std::move(started_);
    WatchPendingBlock(file_->HostHandle(), block_.get());
    return;
  }
  started_.reset();
  if (start_failed_) start_failed_(error);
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

void FreqLogFile::Open() {
  FinishStart();
  if (file_ != nullptr) return;
  CheckFileOp(files_.OpenAppend(kFreqLogName, &file_), place::kFreqLog,
              place::kOpenAppend, kFreqLogName);
  WatchPendingBlock(file_->HostHandle(), block_.get());
}

char* FreqLogFile::Reserve(std::size_t size) {
  if (file_ == nullptr) Open();
  if (size > kBlockSize - used_) {
    CheckFileOp(WriteBlock(), place::kFreqLog, place::kWrite, kFreqLogName);
  }
  return block_.get() + used_;
}

void FreqLogFile::Commit(std::size_t size) {
  used_ += size;
  SetPendingBlockSize(used_);
}

void FreqLogFile::Append(std::string_view record) {
  if (record.size() > kBlockSize) {
    if (file_ == nullptr) Open();
    CheckFileOp(WriteBlock(), place::kFreqLog, place::kWrite, kFreqLogName);
    CheckFileOp(file_->Write(record), place::kFreqLog, place::kWrite,
                kFreqLogName);
    return;
  }
  char* const out = Reserve(record.size());
  if (!record.empty()) std::memcpy(out, record.data(), record.size());
  Commit(record.size());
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

// Copies the `size` bytes at `from` to `to` with a few moves of fixed
// size, as the fields of a record are short.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from,
                                             std::size_t size) {
  if (size >= 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16) {
      std::memcpy(to + i, from + i, 16);
    }
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

// Copies `text` to `out`, with blanks after it up to kFieldWidth
// characters; the end of what was written.
[[gnu::always_inline]] inline char* PutField(char* out, std::string_view text) {
  static constexpr char kBlanks[kFieldWidth + 1] = "                  ";
  std::memcpy(out, kBlanks, kFieldWidth);  // then the text over them
  CopyShort(out, text.data(), text.size());
  return out + std::max(text.size(), kFieldWidth);
}

}  // namespace

void FreqLogRecord(FreqLogFile& log, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested) {
  const auto padded = [](std::string_view text) {
    return std::max(text.size(), kFieldWidth);
  };
  const std::size_t size = stamp.size() + kFreqNameGap + padded(name) +
                           kFreqAddressGap + padded(address) +
                           padded(requested) + kLineEnd.size();
  if (size > FreqLogFile::kBlockSize) {  // no log line makes one so long
    std::string record(stamp);
    record.append(kFreqNameGap, ' ');
    record += name;
    record.resize(stamp.size() + kFreqNameGap + padded(name), ' ');
    record.append(kFreqAddressGap, ' ');
    record += address;
    record.resize(record.size() - address.size() + padded(address), ' ');
    record += requested;
    record.resize(record.size() - requested.size() + padded(requested), ' ');
    record += kLineEnd;
    log.Append(record);
    return;
  }
  // Made in place in the block: a record per request line of a busy log
  // adds up.
  char* const record = log.Reserve(size);
  char* out = record;
  // The stamp is not padded: a short one moves the other fields left.
  CopyShort(out, stamp.data(), stamp.size());
  out += stamp.size();
  std::memset(out, ' ', kFreqNameGap);
  out = PutField(out + kFreqNameGap, name);
  std::memset(out, ' ', kFreqAddressGap);
  out = PutField(out + kFreqAddressGap, address);
  out = PutField(out, requested);
  std::memcpy(out, kLineEnd.data(), kLineEnd.size());
  log.Commit(size);
}

}  // namespace trwk
