// The period a log's stamps cover, read from its head and its tail only,
// against a plain model that reads the whole log line by line.
#include "report/log_period.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace trwk {
namespace {

using testing::MemoryFileSystem;

constexpr char kLogPath[] = "C:\\DB\\DBRIDGE.LOG";
// The block the scan reads at a time.
constexpr int64_t kScanBlock = 64 * 1024;

// How much of `log` a scan reads: all of it, or up to the end of the block
// that holds its end mark (character 26).
int64_t ScannedBytes(const std::string& log) {
  const auto size = static_cast<int64_t>(log.size());
  const std::size_t mark = log.find('\x1a');
  if (mark == std::string::npos) return size;
  return std::min(size,
                  (static_cast<int64_t>(mark) / kScanBlock + 1) * kScanBlock);
}

bool IsStamp(const std::string& text) {
  if (text.size() < 14) return false;
  for (std::size_t i = 0; i < 14; ++i) {
    const bool digit = i != 2 && i != 5 && i != 8 && i != 11;
    if (digit && !(text[i] >= '0' && text[i] <= '9')) return false;
  }
  return text[2] == '/' && text[5] == ' ' && text[8] == ':' && text[11] == ':';
}

// The plain model: every line up to the end mark, the first and the last
// that begin with a stamp.
std::optional<LogPeriod> Model(const std::string& log) {
  const std::string text = log.substr(0, log.find('\x1a'));
  std::vector<std::string> stamps;
  std::string line;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      if (IsStamp(line)) stamps.push_back(line.substr(0, 14));
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (stamps.empty()) return std::nullopt;
  return LogPeriod{stamps.front(), stamps.back()};
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// A drive whose files count what is read of them, and may be readable only
// from the start on (as a pipe is).
class WatchedFileSystem : public MemoryFileSystem {
 public:
  using MemoryFileSystem::MemoryFileSystem;
  int OpenRead(std::string_view path, std::unique_ptr<DosFile>* file) override {
    const int error = MemoryFileSystem::OpenRead(path, file);
    if (error == 0) *file = std::make_unique<Watched>(std::move(*file), *this);
    return error;
  }
  bool forward_only = false;
  int64_t bytes_read = 0;

 private:
  class Watched : public DosFile {
   public:
    Watched(std::unique_ptr<DosFile> file, WatchedFileSystem& files)
        : file_(std::move(file)), files_(files) {}
    int Read(void* data, std::size_t size, std::size_t* got) override {
      const int error = file_->Read(data, size, got);
      files_.bytes_read += static_cast<int64_t>(*got);
      return error;
    }
    int ReadAt(int64_t offset, void* data, std::size_t size,
               std::size_t* got) override {
      if (files_.forward_only) return DosFile::ReadAt(offset, data, size, got);
      const int error = file_->ReadAt(offset, data, size, got);
      files_.bytes_read += static_cast<int64_t>(*got);
      return error;
    }
    int Write(std::string_view data) override { return file_->Write(data); }
    int Close() override { return file_->Close(); }

   private:
    std::unique_ptr<DosFile> file_;
    WatchedFileSystem& files_;
  };
};

const std::string kFirst = "07/05 00:00:00  D'Bridge 1.58 started\r\n";
const std::string kMiddle = "07/06 12:00:00  Modem reports: CONNECT 2400\r\n";
const std::string kLast = "07/11 23:22:34  Inbound call complete\r\n";

TEST(ReadLogPeriodTest, FirstAndLastStampedLinesAsTheScanReadsThem) {
  const struct Case {
    const char* name;
    std::string log;
  } cases[] = {
      {"plain", kFirst + kMiddle + kLast},
      {"one line", kFirst},
      {"no line end at the end", kFirst + kMiddle + "07/11 23:59:59  x"},
      {"lines without a stamp around",
       "D'Bridge log\r\n\r\n  " + kFirst + "--\r\n" + kFirst + kMiddle +
           "   continued\r\n" + kLast + "-- end --\r\n\r\n"},
      {"line feeds alone", "x\n" + kFirst + "y\n" + kMiddle + "z\n"},
      {"carriage returns alone", "x\r" + kFirst + "\r" + kMiddle + "\r\r"},
      {"end mark before the last line", kFirst + kMiddle + "\x1a" + kLast},
      {"end mark in a line", kFirst + "07/08 01:02:03  x\x1a" + kLast},
      {"end mark in a stamp", kFirst + "07/08 01:0\x1a" + kLast},
      {"a stamp cut short", kFirst + "07/08 01:02:0\r\n"},
      {"almost stamps", "07-05 00:00:00 x\r\n07/05 0:00:00 x\r\n" + kMiddle +
                            "07/05 00:00:0x\r\n"},
      {"no stamp at all", "no stamp\r\nnone\r\n"},
      {"empty", ""},
      // The tail holds no stamp in the first part read backward.
      {"a long tail without stamps",
       kFirst + kMiddle + Lines(20000, "   continued line\r\n")},
      {"a long head without stamps",
       Lines(20000, "header line\r\n") + kMiddle + kLast},
      {"an end mark far on",
       kFirst + Lines(10000, kMiddle) + "\x1a" + Lines(10000, kLast)},
  };
  for (const Case& c : cases) {
    for (const bool forward_only : {false, true}) {
      SCOPED_TRACE(std::string(c.name) +
                   (forward_only ? ", read forward only" : ""));
      WatchedFileSystem files("C:\\");
      files.forward_only = forward_only;
      files.AddFile(kLogPath, c.log);
      EXPECT_EQ(ReadLogPeriod(files, kLogPath, ScannedBytes(c.log)),
                Model(c.log));
      EXPECT_EQ(files.open_files(), 0);
    }
  }
}

// The head and the tail are read, not the lines between them.
TEST(ReadLogPeriodTest, ReadsLittleOfALongLog) {
  const std::string log = kFirst + Lines(100000, kMiddle) + kLast;
  WatchedFileSystem files("C:\\");
  files.AddFile(kLogPath, log);
  EXPECT_EQ(ReadLogPeriod(files, kLogPath, ScannedBytes(log)), Model(log));
  EXPECT_LT(files.bytes_read, 2 * kScanBlock);
  EXPECT_GT(log.size(), 40 * static_cast<std::size_t>(kScanBlock));
}

TEST(ReadLogPeriodTest, NoneWhenTheLogCannotBeRead) {
  MemoryFileSystem files("C:\\");
  EXPECT_FALSE(ReadLogPeriod(files, kLogPath, 100).has_value());
  files.AddFile(kLogPath, kFirst + kLast);
  files.FailNext(MemoryFileSystem::Op::kRead, 5);
  EXPECT_FALSE(ReadLogPeriod(files, kLogPath, 100).has_value());
}

}  // namespace
}  // namespace trwk
