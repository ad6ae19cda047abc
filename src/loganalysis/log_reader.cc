#include "loganalysis/log_reader.h"

#include <algorithm>
#include <cstring>

#include "base/run_end.h"
#include "loganalysis/line_marks.h"

namespace trwk {

LogReader::LogReader(DosFile& file, uint16_t segment, std::string_view name)
    : file_(file),
      segment_(segment),
      name_(name),
      buffer_(new char[kBufferSize]),
      // A word more for NearMark, two for MarksAt, near the end.
      ends_(new uint64_t[MarkWords(kBufferSize) + 1]()),
      openings_(new uint64_t[MarkWords(kBufferSize) + 2]()) {}

bool LogReader::Available() {
  if (pos_ < end_) return true;
  if (at_end_) return false;
  block_start_ += static_cast<int64_t>(end_);
  std::size_t got = 0;
  CheckFileOp(file_.Read(buffer_.get(), kBufferSize, &got), segment_,
              place::kRead, name_);
  ++fills_;
  pos_ = 0;
  end_ = got;
  if (got == 0) at_end_ = true;
  marker_(buffer_.get(), end_, ends_.get(), openings_.get());
  ends_[MarkWords(end_)] = 0;  // no stale mark of a longer block after them
  return got != 0;
}

std::size_t LogReader::LineEnd() const {
  return NextMark(ends_.get(), pos_, end_);
}

bool LogReader::Next(std::string_view* line) {
  LogLine whole;
  if (!Next(&whole)) return false;
  *line = whole.text;
  return true;
}

bool LogReader::NextAtEdge(LogLine* line) {
  if (skip_feed_) {
    skip_feed_ = false;
    if (Available() && buffer_[pos_] == kLf) ++pos_;
  }
  if (!Available()) return false;
  if (buffer_[pos_] == kEndOfFile) {
    end_mark_ = block_start_ + static_cast<int64_t>(pos_);
    return false;
  }

  std::size_t kept = 0;  // characters gathered in line_
  for (;;) {
    const std::size_t start = pos_;
    const std::size_t stop = LineEnd();
    const char* text = buffer_.get() + start;
    const std::size_t length = stop - start;
    if (stop < end_) {
      // The line ends in the buffer.
      const char ch = buffer_[stop];
      if (kept == 0) {
        line->text = std::string_view(text, std::min(length, kMaxLine));
        line->openings = MarksAt(openings_.get(), start, line->text.size());
      }
      if (ch == kEndOfFile) {
        pos_ = stop;  // 26 stays: it ends the file
      } else if (ch == kCr && stop + 1 == end_) {
        pos_ = stop + 1;
        skip_feed_ = true;  // a line feed may begin the next block
      } else {
        pos_ = stop + 1 + (ch == kCr && buffer_[stop + 1] == kLf);
      }
      if (kept == 0) return true;
    } else {
      pos_ = end_;
    }
    const std::size_t take = std::min(length, kMaxLine - kept);
    std::memcpy(line_ + kept, text, take);
    kept += take;
    if (stop < end_ || !Available()) {
      // Gathered from two blocks, so not marked as a whole.
      line->text = std::string_view(line_, kept);
      line->openings = OpeningColumns(line->text);
      return true;
    }
  }
}

}  // namespace trwk
