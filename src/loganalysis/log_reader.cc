#include "loganalysis/log_reader.h"

#include <algorithm>
#include <cstring>

#include "base/run_end.h"
#include "loganalysis/byte_scan.h"

namespace trwk {

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kEndOfFile = 26;

}  // namespace

LogReader::LogReader(DosFile& file, uint16_t segment, std::string_view name)
    : file_(file),
      segment_(segment),
      name_(name),
      buffer_(new char[kBufferSize]) {}

bool LogReader::Available() {
  if (pos_ < end_) return true;
  if (at_end_) return false;
  std::size_t got = 0;
  CheckFileOp(file_.Read(buffer_.get(), kBufferSize, &got), segment_,
              place::kRead, name_);
  pos_ = 0;
  end_ = got;
  if (got == 0) at_end_ = true;
  return got != 0;
}

std::size_t LogReader::LineEnd() const {
  return pos_ + FindLineEnd(buffer_.get() + pos_, end_ - pos_);
}

bool LogReader::Next(std::string_view* line) {
  if (skip_feed_) {
    skip_feed_ = false;
    if (Available() && buffer_[pos_] == kLf) ++pos_;
  }
  if (!Available() || buffer_[pos_] == kEndOfFile) return false;

  std::size_t kept = 0;  // characters gathered in line_
  for (;;) {
    const std::size_t start = pos_;
    const std::size_t stop = LineEnd();
    const char* text = buffer_.get() + start;
    const std::size_t length = stop - start;
    if (stop < end_) {
      // The line ends in the buffer.
      const char ch = buffer_[stop];
      pos_ = ch == kEndOfFile ? stop : stop + 1;  // 26 stays: it ends the file
      skip_feed_ = ch == kCr;
      if (kept == 0) {
        *line = std::string_view(text, std::min(length, kMaxLine));
        return true;
      }
    } else {
      pos_ = end_;
    }
    const std::size_t take = std::min(length, kMaxLine - kept);
    std::memcpy(line_ + kept, text, take);
    kept += take;
    if (stop < end_ || !Available()) {
      *line = std::string_view(line_, kept);
      return true;
    }
  }
}

}  // namespace trwk
