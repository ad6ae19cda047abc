// The mailer log, any bytes: read line by line, put through the six line
// rules, and scanned whole into DBFreq.log on an in-memory drive.
//
// The first input byte sets how many bytes each read of the file hands out
// (1 to 128, or as many as asked for), so that lines fall across the
// reader's refills at every place; the rest is the log.
//
// Properties:
//  - the reader gives exactly the lines of a model of the line ends (a
//    line ends at CR, at an LF alone, or at 26; an LF right after a CR
//    belongs to that line end; 26 ends the file;
//    only a line's first 80 characters are kept), each with the places
//    where the rules' openings stand in it;
//  - the line rules, each line handed to them in a buffer of its own exact
//    size (so that the sanitizer sees any read past the line's end), leave
//    the same caller details, counts and file requests as a plain model of
//    the rules written from their description;
//  - the whole scan writes DBFreq.log as its header and one well-formed
//    record line per file request: stamp (0 or 14 characters), two blanks,
//    the name padded to 18, four blanks, the address padded to 18, the
//    requested text padded to at least 18, CR LF.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_end.h"
#include "base/text_screen.h"
#include "fuzz/fuzz_check.h"
#include "loganalysis/freq_log.h"
#include "loganalysis/line_marks.h"
#include "loganalysis/line_rules.h"
#include "loganalysis/log_reader.h"
#include "loganalysis/scan_log.h"
#include "loganalysis/speed_counters.h"
#include "ports/break_flag.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/line_rules_model.h"
#include "support/memory_file_system.h"
#include "support/scripted_terminal.h"

namespace {

using trwk::CurrentCall;
using trwk::SpeedCounters;

constexpr char kLogPath[] = "C:\\DB\\DBRIDGE.LOG";

using Request = trwk::testing::ModelRequest;

// --- The file, handed out in small pieces.

class ChunkedFile : public trwk::DosFile {
 public:
  ChunkedFile(std::string_view data, std::size_t chunk)
      : data_(data), chunk_(chunk) {}
  int ReadRecord(void*, std::size_t) override {
    return trwk::dos_error::kReadError;
  }
  int Read(void* data, std::size_t size, std::size_t* got) override {
    *got = std::min({size, chunk_, data_.size() - pos_});
    std::memcpy(data, data_.data() + pos_, *got);
    pos_ += *got;
    return trwk::dos_error::kNone;
  }
  int Write(std::string_view) override {
    return trwk::dos_error::kAccessDenied;
  }
  int Close() override { return trwk::dos_error::kNone; }

 private:
  std::string_view data_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// --- The model of the line ends.

std::vector<std::string> ModelLines(std::string_view log) {
  constexpr char kCr = 13, kLf = 10, kEof = 26;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < log.size() && log[pos] != kEof) {
    std::size_t end = pos;
    while (end < log.size() && log[end] != kCr && log[end] != kLf &&
           log[end] != kEof) {
      ++end;
    }
    lines.emplace_back(log.substr(pos, std::min<std::size_t>(end - pos, 80)));
    if (end == log.size() || log[end] == kEof) {
      pos = end;
    } else if (log[end] == kLf) {  // a line feed alone ends a line too
      pos = end + 1;
    } else {  // a carriage return, and a line feed right after it
      pos = end + 1;
      if (pos < log.size() && log[pos] == kLf) ++pos;
    }
  }
  return lines;
}

// --- The rules as the program has them.

class RequestList : public trwk::FileRequestSink {
 public:
  void FileRequested(const CurrentCall& call,
                     std::string_view requested) override {
    requests.push_back({call, std::string(requested)});
  }
  std::vector<Request> requests;
};

std::string Pad(std::string text) {
  if (text.size() < 18) text.resize(18, ' ');
  return text;
}

std::string RecordLine(const Request& request) {
  return std::string(request.call.stamp) + "  " + Pad(request.call.name) +
         "    " + Pad(request.call.address) + Pad(request.text) + "\r\n";
}

// A record line of DBFreq.log by its layout alone, for a stamp of
// `stamp` characters.
void CheckRecordLayout(std::string_view record, std::size_t stamp) {
  // Stamps are the first 14 characters of a caller line (which is at least
  // 20 long), or empty after the end of a call.
  FUZZ_CHECK(stamp == 0 || stamp == 14);
  FUZZ_CHECK(record.size() >= stamp + 2 + 18 + 4 + 18 + 18);
  FUZZ_CHECK(record.substr(stamp, 2) == "  ");
  FUZZ_CHECK(record.substr(stamp + 2 + 18, 4) == "    ");
  // The address holds at most 12 characters: six blanks at least follow.
  FUZZ_CHECK(record.substr(stamp + 2 + 18 + 4 + 12, 6) == "      ");
  // A record's own line end is its only carriage return.
  for (char c : record) FUZZ_CHECK(c != '\r' && c != 26);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk =
      data[0] < 128 ? std::size_t{data[0]} + 1 : trwk::LogReader::kBufferSize;
  const std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);

  // The reader against the model of line ends, and the rules against the
  // model of the rules.
  const std::vector<std::string> want_lines = ModelLines(log);
  ChunkedFile file(log, chunk);
  trwk::LogReader reader(file, trwk::place::kMailerLog);
  CurrentCall call, model_call;
  SpeedCounters counters{}, model_counters{};
  RequestList requests;
  std::vector<Request> model_requests;
  std::size_t count = 0;
  trwk::LogLine read;
  while (reader.Next(&read)) {
    const std::string_view line = read.text;
    // The openings marked in the block are the line's own, and perhaps a
    // pair cut by the 80th column.
    const trwk::ColumnMask own_openings = trwk::OpeningColumns(line);
    FUZZ_CHECK((own_openings.low & ~read.openings.low) == 0 &&
               (own_openings.high & ~read.openings.high) == 0);
    FUZZ_CHECK(
        read.openings.low == own_openings.low &&
        (read.openings.high & ~own_openings.high & ~(uint64_t{1} << 15)) == 0);
    FUZZ_CHECK(count < want_lines.size());
    FUZZ_CHECK(line.size() <= trwk::LogReader::kMaxLine);
    FUZZ_CHECK(line == want_lines[count]);
    ++count;
    const std::unique_ptr<char[]> own(new char[line.size()]);
    std::memcpy(own.get(), line.data(), line.size());
    trwk::ApplyLineRules(std::string_view(own.get(), line.size()), &call,
                         &counters, requests);
    trwk::testing::ModelLineRules(std::string(line), &model_call,
                                  &model_counters, &model_requests);
    FUZZ_CHECK(call == model_call);
    FUZZ_CHECK(call.stamp.size() <= 14 && call.name.size() <= 18 &&
               call.address.size() <= 12);
    FUZZ_CHECK(counters == model_counters);
    FUZZ_CHECK(requests.requests == model_requests);
  }
  FUZZ_CHECK(count == want_lines.size());
  FUZZ_CHECK(!reader.Next(&read));  // the end stays the end

  // The whole scan over an in-memory drive.
  trwk::testing::MemoryFileSystem files("C:\\MAIL");
  files.AddFile(kLogPath, log);
  trwk::testing::ScriptedTerminal terminal;
  trwk::BreakFlag break_flag;
  trwk::TextScreen screen;
  trwk::Console console(screen, terminal, break_flag);
  trwk::WindowKit kit(console);
  trwk::testing::FixedClock clock(trwk::testing::SampleMoment());
  trwk::LogScanned scanned;
  const SpeedCounters scan_counters = trwk::ScanLog(
      kit, files, clock, {.path = kLogPath, .missing = {}}, &scanned);
  FUZZ_CHECK(scan_counters == model_counters);
  FUZZ_CHECK(scanned.lines == static_cast<int64_t>(want_lines.size()));
  FUZZ_CHECK(files.open_files() == 0);

  const std::string freq_log = files.Contents(trwk::kFreqLogName);
  std::size_t at = 0;
  for (int header_line = 0; header_line < 5; ++header_line) {
    at = freq_log.find("\r\n", at);
    FUZZ_CHECK(at != std::string::npos);
    at += 2;
  }
  for (const Request& request : model_requests) {
    const std::size_t end = freq_log.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);
    CheckRecordLayout(std::string_view(freq_log).substr(at, end - at),
                      request.call.stamp.size());
    FUZZ_CHECK(freq_log.compare(at, end + 2 - at, RecordLine(request)) == 0);
    at = end + 2;
  }
  FUZZ_CHECK(at == freq_log.size());
  return 0;
}
