/*
 * Checks how LogReader cuts a mailer log into lines and what ends the reading: the bytes running
 * out, a character 26 or a read error. ChunkedFile serves a string in pieces of a chosen size, so
 * the same data is read with its line ends both whole and split across reads. ReadAll drains a
 * reader into strings; the last two tests call Next themselves to watch end_mark and the report of
 * a failed read.
 */
#include "loganalysis/log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/run_end.h"
#include "support/run_end_of.h"

namespace trwk {
namespace {

// A file whose reads hand out at most `chunk` bytes at a time, so that
// lines fall across the reader's refills at every place; a read error can
// be set for the moment a given offset is reached.
class ChunkedFile : public DosFile {
 public:
  ChunkedFile(std::string data, std::size_t chunk)
      : data_(std::move(data)), chunk_(chunk) {}
  // The offset is compared only when a read begins, so a piece that starts before it may still run
  // past it.
  void FailAt(std::size_t offset, int error) {
    fail_at_ = offset;
    error_ = error;
  }

  int ReadRecord(void*, std::size_t) override { return dos_error::kReadError; }
  int Read(void* data, std::size_t size, std::size_t* got) override {
    // The position never passes the data's size, so at the end the subtraction below gives 0 and
    // the read succeeds with no bytes.
    if (pos_ >= fail_at_) return error_;
    *got = std::min({size, chunk_, data_.size() - pos_});
    std::memcpy(data, data_.data() + pos_, *got);
    pos_ += *got;
    return dos_error::kNone;
  }
  int Write(std::string_view) override { return dos_error::kAccessDenied; }
  int Close() override { return dos_error::kNone; }

 private:
  std::string data_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
  std::size_t fail_at_ = std::string::npos;
  int error_ = 0;
};

std::vector<std::string> ReadAll(const std::string& data, std::size_t chunk) {
  ChunkedFile file(data, chunk);
  LogReader reader(file, place::kMailerLog);
  std::vector<std::string> lines;
  // A string_view owns no characters, so each line is copied into `lines` before Next is called
  // again.
  std::string_view line;
  while (reader.Next(&line)) lines.emplace_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LogReaderTest, LineEnds) {
  // 92 characters, with a tag and a speed beyond column 80: a rest handed on as a line of its own
  // would show up in the result.
  const std::string long_line = std::string(80, 'a') + "CONNECT 2400";
  // In these literals the character after \x1A must not be a hexadecimal digit, or it would join
  // the escape; "\x1Anext" is 26 and then "next".
  const struct {
    const char* what;
    std::string data;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"only the LF right after a CR is skipped",
       "one\r\n\ntwo\r\r\n",
       {"one", "", "two", ""}},
      {"last line without an end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"26 ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"26 first", "\x1Aone\r\n", {}},
      {"26 after the last line end", "one\r\n\x1A", {"one"}},
      {"26 after a CR, before its LF", "one\r\x1A\ntwo", {"one"}},
      {"80 characters kept, the rest skipped",
       long_line + "\r\n" + "next\r\n",
       {std::string(80, 'a'), "next"}},
      {"a long last line", long_line, {std::string(80, 'a')}},
      {"a long line with 26 beyond column 80",
       long_line + "\x1Anext",
       {std::string(80, 'a')}},
      {"other control characters belong to the line",
       std::string("a\tb\0c\r\n", 7),
       {std::string("a\tb\0c", 5)}},
  };
  for (const auto& c : cases) {
    // Whole, and in small pieces that split every line end and 26 apart.
    for (std::size_t chunk : {std::size_t{1 << 20}, std::size_t{1},
                              std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
      EXPECT_EQ(ReadAll(c.data, chunk), c.lines)
          << c.what << ", pieces of " << chunk;
    }
  }
}

TEST(LogReaderTest, ManyBuffersFull) {
  // More than one buffer's worth, with lines across the refills.
  std::string data;
  Lines expected;
  for (int i = 0; data.size() < 3 * LogReader::kBufferSize; ++i) {
    std::string line = "07/05 23:15:03  line " + std::to_string(i);
    line.append(static_cast<std::size_t>(i % 97), '.');
    data += line + (i % 2 ? "\r\n" : "\n");
    // Cut only after the full line has gone into the data: the file holds up to 96 dots in a line,
    // while the reader is to return 80 characters at most.
    line.resize(std::min<std::size_t>(line.size(), 80));
    expected.push_back(line);
  }
  EXPECT_EQ(ReadAll(data, 1 << 20), expected);
  EXPECT_EQ(ReadAll(data, 5000), expected);
}

// Where the 26 that ended the file stands, from the file's start, however
// the reads split the file; none when the bytes ran out first.
TEST(LogReaderTest, EndMarkIsTheOffsetOfThe26) {
  const std::string lines = "one\r\ntwo\r\n";
  std::string blocks;  // three buffers and more
  while (blocks.size() < 3 * LogReader::kBufferSize + 5) blocks += lines;
  const struct {
    const char* what;
    std::string data;
    // Optional because 0 is a real mark, that of a 26 in the first byte, and must differ from no
    // mark.
    std::optional<int64_t> mark;
  } cases[] = {
      {"no 26", lines, std::nullopt},
      {"no 26, three buffers", blocks, std::nullopt},
      {"26 first", "\x1A" + lines, 0},
      {"26 in a line", "one\r\ntw\x1Ao\r\n", 7},
      {"26 after a CR, before its LF", "one\r\x1A\ntwo", 4},
      {"26 beyond column 80", std::string(100, 'a') + "\x1Anext", 100},
      {"26 last", lines + "\x1A", 10},
      {"26 after three buffers", blocks + "\x1A" + lines,
       static_cast<int64_t>(blocks.size())},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{1 << 20}, std::size_t{1},
                              std::size_t{3}, std::size_t{7}}) {
      ChunkedFile file(c.data, chunk);
      LogReader reader(file, place::kMailerLog);
      std::string_view line;
      while (reader.Next(&line)) {
        // Even a line cut short by the 26, such as "tw" with the mark at 7, must come out before
        // end_mark has a value; the mark is looked for once Next has returned false.
        EXPECT_FALSE(reader.end_mark()) << c.what << ": before the end";
      }
      EXPECT_EQ(reader.end_mark(), c.mark) << c.what << ", pieces of " << chunk;
    }
  }
}

TEST(LogReaderTest, ReadErrorEndsTheRunWithTheReport) {
  ChunkedFile file("one\r\ntwo\r\nthree\r\n", 4);
  // Pieces of 4 bring bytes 0 to 7 in two reads, and the third read fails. So "one" must be
  // returned first, and the error strikes while the end of "two", at offset 8, is still to be
  // read.
  file.FailAt(8, dos_error::kDeviceBase + 2);
  LogReader reader(file, place::kMailerLog);
  std::string_view line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line, "one");
  const RunEnded end = testing::RunEndOf([&] {
    while (reader.Next(&line)) {
    }
  });
  EXPECT_EQ(end.exit_code, 152) << "the read error went unnoticed";
  EXPECT_EQ(end.trailer, "Runtime error 152 at 0003:0050.\r\n");
}

}  // namespace
}  // namespace trwk
