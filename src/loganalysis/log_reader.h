#ifndef TARNOWICK_LOGANALYSIS_LOG_READER_H_
#define TARNOWICK_LOGANALYSIS_LOG_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "loganalysis/line_marks.h"
#include "ports/file_system.h"

namespace trwk {

// A line of the log as the reader gives it.
struct LogLine {
  std::string_view text;  // the kept characters
  // Where one of kOpenings begins in `text` (and perhaps at its last
  // character, when the pair goes on past the kept characters).
  ColumnMask openings;
};

// Reads a text file line by line through a fixed buffer, the way the old
// text files were read: a line ends at a carriage return, and a line feed
// right after it belongs to that line end; a line feed on its own ends a
// line too. Character 26 ends the file. Only the first 80 characters of a
// line are kept; the rest of it is skipped.
class LogReader {
 public:
  static constexpr std::size_t kMaxLine = 80;
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Read errors end the run with the run-time error report at `segment`,
  // naming the file as `name` (a DOS path, kept by reference).
  LogReader(DosFile& file, uint16_t segment, std::string_view name = {});
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // The next line, valid until the next call; false at the end of the
  // file.
  bool Next(LogLine* line) {
    return (!skip_feed_ && TakeInBlock(View(), &pos_, line)) ||
           NextAtEdge(line);
  }
  bool Next(std::string_view* line);

  // Hands `take` the lines Next would give, as long as they lie wholly in
  // the block read last, with the reader's place held in locals (a scan
  // of every line goes faster so). A `take` that throws leaves the reader
  // where it was before the call.
  template <class Take>
  void TakeBlockLines(Take&& take) {
    if (skip_feed_) return;
    const BlockView block = View();
    std::size_t pos = pos_;
    LogLine line;
    while (TakeInBlock(block, &pos, &line)) take(line);
    pos_ = pos;
  }

  // How many times the buffer has been filled from the file so far.
  uint64_t fills() const { return fills_; }

  // Where the character 26 that ended the file stands (its offset from the
  // file's start), once Next has met it; none while the file goes on, or
  // when it ended where its bytes did.
  std::optional<int64_t> end_mark() const { return end_mark_; }

 private:
  // The block read last and its marks, copied out so that a loop over its
  // lines keeps them in registers.
  struct BlockView {
    const char* text;
    const uint64_t* ends;
    const uint64_t* openings;
    std::size_t size;
  };
  BlockView View() const {
    return {buffer_.get(), ends_.get(), openings_.get(), end_};
  }

  // The line at *pos when it ends inside the block and the byte after its
  // end is there too, as for most lines: sets *line, moves *pos on to the
  // next line, true. Otherwise false.
  static bool TakeInBlock(const BlockView& block, std::size_t* pos,
                          LogLine* line) {
    const std::size_t start = *pos;
    if (start >= block.size) return false;
    const std::size_t near = NearMark(block.ends, start);
    const std::size_t stop =
        near < 64 ? start + near : NextMark(block.ends, start, block.size);
    const char* text = block.text;
    if (stop + 1 >= block.size || text[stop] == kEndOfFile) return false;
    const std::size_t length = std::min(stop - start, kMaxLine);
    line->text = std::string_view(text + start, length);
    line->openings = MarksAt(block.openings, start, length);
    *pos = stop + 1 + (text[stop] == kCr && text[stop + 1] == kLf);
    return true;
  }
  // Next() for a line at the end of the buffer or of the file.
  bool NextAtEdge(LogLine* line);
  // Makes bytes available at pos_; false at the physical end of the file.
  bool Available();
  // Where the line starting at pos_ ends within the buffer: the position
  // of the first 13, 10 or 26 from pos_, or end_.
  std::size_t LineEnd() const;

  DosFile& file_;
  uint16_t segment_;
  std::string_view name_;
  LineMarker marker_ = FastestLineMarker();
  std::unique_ptr<char[]> buffer_;
  // The buffer's marks: line ends, and where the rules' openings stand.
  std::unique_ptr<uint64_t[]> ends_;
  std::unique_ptr<uint64_t[]> openings_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int64_t block_start_ = 0;  // the file's offset of the buffer's first byte
  uint64_t fills_ = 0;
  std::optional<int64_t> end_mark_;
  bool at_end_ = false;     // the physical end was met
  bool skip_feed_ = false;  // the last line ended at a carriage return
  // A line that runs over the end of the buffer is gathered here.
  char line_[kMaxLine];
};

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LOG_READER_H_
