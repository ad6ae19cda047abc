#ifndef TARNOWICK_LOGANALYSIS_LOG_READER_H_
#define TARNOWICK_LOGANALYSIS_LOG_READER_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "ports/file_system.h"

namespace trwk {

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

  // The next line's kept characters, valid until the next call; false at
  // the end of the file.
  bool Next(std::string_view* line);

 private:
  // Makes bytes available at pos_; false at the physical end of the file.
  bool Available();
  // Where the line starting at pos_ ends within the buffer: the position
  // of the first 13, 10 or 26 from pos_, or end_.
  std::size_t LineEnd() const;

  DosFile& file_;
  uint16_t segment_;
  std::string_view name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;     // the physical end was met
  bool skip_feed_ = false;  // the last line ended at a carriage return
  // A line that runs over the end of the buffer is gathered here.
  char line_[kMaxLine];
};

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LOG_READER_H_
