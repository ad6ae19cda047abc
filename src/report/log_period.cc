#include "report/log_period.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace trwk {

namespace {

constexpr std::string_view kStampPattern = "99/99 99:99:99";
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = 26;
// How much the head is read at a time, and the tail at first (then four
// times more each time the part read holds no stamped line).
constexpr std::size_t kHeadChunk = 4096;
constexpr int64_t kTailSpan = 64 * 1024;

// Finds the stamped lines of a log fed to it from its start, piece by
// piece.
class ForwardStamps {
 public:
  // Takes the next piece; false once the file has ended (character 26).
  bool Feed(std::string_view piece) {
    for (const char ch : piece) {
      if (ch == kEndOfFile) {
        ended_ = true;
        return false;
      }
      ++offset_;
      if (ch == kCr || ch == kLf) {
        line_.clear();
        line_start_ = offset_;
        in_line_start_ = true;
        continue;
      }
      if (!in_line_start_) continue;
      line_ += ch;
      if (line_.size() < kStampPattern.size()) continue;
      if (BeginsWithStamp(line_)) {
        if (!first_) {
          first_ = line_;
          first_at_ = line_start_;
        }
        last_ = line_;
      }
      in_line_start_ = false;  // the rest of the line does not matter
    }
    return true;
  }

  const std::optional<std::string>& first() const { return first_; }
  // Where the first stamped line begins.
  int64_t first_at() const { return first_at_; }
  const std::string& last() const { return last_; }
  bool ended() const { return ended_; }

 private:
  int64_t offset_ = 0;      // bytes taken
  int64_t line_start_ = 0;  // where the current line began
  bool in_line_start_ = true;
  std::string line_;  // its first characters, up to a stamp's size
  bool ended_ = false;
  std::optional<std::string> first_;
  int64_t first_at_ = 0;
  std::string last_;
};

// Reads [from, end) of `file` out of order, into `bytes`; the DOS error.
int ReadSpan(DosFile& file, int64_t from, int64_t end, std::string* bytes) {
  bytes->assign(static_cast<std::size_t>(end - from), '\0');
  std::size_t done = 0;
  while (done < bytes->size()) {
    std::size_t got = 0;
    const int error =
        file.ReadAt(from + static_cast<int64_t>(done), bytes->data() + done,
                    bytes->size() - done, &got);
    if (error != dos_error::kNone) return error;
    if (got == 0) break;
    done += got;
  }
  bytes->resize(done);
  return dos_error::kNone;
}

// The stamp of the last stamped line that begins in [from, end), `from`
// being the start of a stamped line and `end` where the scan stopped
// reading; read backward from `end`, a larger part each time. Character
// 26 is in the block the scan read last when there is one, so the part
// read first holds the file's end.
int LastStampBackward(DosFile& file, int64_t from, int64_t end,
                      std::string* stamp) {
  for (int64_t span = kTailSpan;; span *= 4) {
    const int64_t start = std::max(from, end - span);
    std::string part;
    if (const int error = ReadSpan(file, start, end, &part)) return error;
    const std::size_t limit = std::min(part.find(kEndOfFile), part.size());
    for (std::size_t i = limit; i-- > 0;) {
      // A line begins after a line end; at the part's start only where
      // the first stamped line does.
      const bool line_start =
          i == 0 ? start == from : part[i - 1] == kCr || part[i - 1] == kLf;
      if (line_start && i + kStampPattern.size() <= limit &&
          BeginsWithStamp(std::string_view(part).substr(i))) {
        *stamp = part.substr(i, kStampPattern.size());
        return dos_error::kNone;
      }
    }
    if (start == from) return dos_error::kReadError;  // it changed meanwhile
  }
}

}  // namespace

bool BeginsWithStamp(std::string_view text) {
  if (text.size() < kStampPattern.size()) return false;
  for (std::size_t i = 0; i < kStampPattern.size(); ++i) {
    const char want = kStampPattern[i];
    const char ch = text[i];
    if (want == '9' ? (ch < '0' || ch > '9') : ch != want) return false;
  }
  return true;
}

std::optional<LogPeriod> ReadLogPeriod(FileSystem& files, std::string_view path,
                                       int64_t scanned_bytes) {
  std::unique_ptr<DosFile> file;
  if (files.OpenRead(path, &file) != dos_error::kNone) return std::nullopt;
  ForwardStamps stamps;
  int64_t read = 0;
  // Forward up to the first stamped line, or through the whole of what
  // the scan read where the tail cannot be read on its own.
  bool through = false;
  std::optional<LogPeriod> period;
  for (;;) {
    if (stamps.first() && !through) {
      std::string last;
      const int error =
          LastStampBackward(*file, stamps.first_at(), scanned_bytes, &last);
      if (error == dos_error::kNone) {
        period = LogPeriod{*stamps.first(), last};
        break;
      }
      if (error != dos_error::kInvalidFunction) break;
      through = true;
    }
    char chunk[kHeadChunk];
    const auto want = static_cast<std::size_t>(
        std::min<int64_t>(kHeadChunk, scanned_bytes - read));
    std::size_t got = 0;
    if (want == 0 || file->Read(chunk, want, &got) != dos_error::kNone ||
        got == 0 || !stamps.Feed(std::string_view(chunk, got))) {
      if (stamps.first()) period = LogPeriod{*stamps.first(), stamps.last()};
      break;
    }
    read += static_cast<int64_t>(got);
  }
  file->Close();
  return period;
}

}  // namespace trwk
