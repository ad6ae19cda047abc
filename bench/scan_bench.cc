// The scan of a large mailer log, against grep counting the connect lines
// of the same file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "dosfs/host_files.h"
#include "loganalysis/line_marks.h"
#include "loganalysis/scan_log.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

constexpr int kLines = 1'000'000;

const std::filesystem::path& BenchDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "trwk-scan-bench";
  return dir;
}

// A log with a file request every `calls_per_request` calls, none for 0.
std::filesystem::path LogFile(int calls_per_request) {
  return BenchDir() / ("DB" + std::to_string(calls_per_request) + ".LOG");
}

// Writes lines like a busy node's mailer: idle events, outbound attempts
// and inbound calls from several kinds of mailer, connects at every speed
// (and at some that count nothing), and a file request every
// `calls_per_request` calls or so (none for 0).
class LogWriter {
 public:
  LogWriter(std::ofstream& out, int calls_per_request)
      : out_(out), calls_per_request_(calls_per_request) {}

  int lines() const { return lines_; }

  void Write() {
    switch (Pick(10)) {
      case 0:
      case 1:
        Idle();
        break;
      case 2:
      case 3:
        Outbound();
        break;
      default:
        Inbound();
        break;
    }
  }

 private:
  static constexpr std::array<const char*, 9> kSpeeds = {
      "300",   "1200",  "2400",  "9600", "14400/ARQ/V32b/LAPM/V42BIS",
      "16800", "19200", "38400", "4800"};
  static constexpr std::array<const char*, 6> kNames = {
      "Example Board",       "Second Example", "The Night Owl BBS",
      "Anytown Data Centre", "Lakeside Point", "Nodelist Depot"};
  static constexpr std::array<const char*, 5> kFiles = {
      "NODELIST.ZIP", "FILES", "NODEDIFF.A45", "ALLFILES.ZIP", "MAGIC"};

  int Pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }

  void Line(const std::string& message) {
    // Time moves on a few seconds per line.
    seconds_ += 1 + Pick(20);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02ld/%02ld %02ld:%02ld:%02ld  ",
                  1 + (seconds_ / 86400 / 28) % 12, 1 + (seconds_ / 86400) % 28,
                  (seconds_ / 3600) % 24, (seconds_ / 60) % 60, seconds_ % 60);
    out_ << stamp << message << "\r\n";
    ++lines_;
  }

  std::string Address() {
    return std::to_string(1 + Pick(3)) + ":" + std::to_string(100 + Pick(900)) +
           "/" + std::to_string(1 + Pick(300));
  }

  void Idle() {
    Line("Waiting for calls");
    Line("Event " + std::to_string(1 + Pick(9)) + " started");
  }

  void Outbound() {
    Line("Dialing " + Address() + " (555-" + std::to_string(1000 + Pick(9000)) +
         ")");
    if (Pick(3) == 0) {
      Line("Modem reports: NO CARRIER");
      return;
    }
    Line("Modem reports: BUSY");
  }

  void Inbound() {
    Line("Ring");
    Line(std::string("Modem reports: CONNECT ") + kSpeeds[Pick(9)]);
    const std::string name = kNames[Pick(6)];
    const std::string address = Address();
    switch (Pick(4)) {
      case 0:
        Line("EMSI: " + name + ", Anytown");
        Line(address + ", D'Bridge 1.53");
        break;
      case 1:
        Line("YOOHOO: " + name + ", Sysop Jane Roe");
        Line(address + ", FrontDoor 2.02");
        break;
      case 2:
        Line("EMSI: " + name + ", Somewhere");
        Line(address + " - BinkleyTerm 2.60");
        break;
      default:
        Line("EMSI: " + name + ", Elsewhere");
        Line(address + ", InterMail 2.29k");
        break;
    }
    Line("SysOp: Jane Roe");
    Line("Password protected session");
    for (int n = Pick(4); n > 0; --n) {
      Line("Received: " + std::to_string(10000 + Pick(90000)) +
           "AB.SU0 (12345 bytes, 2340 cps)");
    }
    if (calls_per_request_ > 0 && Pick(calls_per_request_) == 0) {
      const std::string file = kFiles[Pick(5)];
      Line("File(s) requested: " + file);
      Line("Sent: " + file + " (234567 bytes, 1630 cps)");
    }
    Line("Inbound call complete");
  }

  std::ofstream& out_;
  int calls_per_request_;
  std::mt19937 random_{1993};
  long seconds_ = 0;
  int lines_ = 0;
};

// The log is made once and kept for later runs (remove the directory to
// have it made anew).
void MakeLog(int calls_per_request) {
  std::filesystem::create_directories(BenchDir());
  const std::filesystem::path path = LogFile(calls_per_request);
  if (std::filesystem::exists(path)) return;
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary);
    LogWriter writer(out, calls_per_request);
    while (writer.lines() < kLines) writer.Write();
  }
  std::filesystem::rename(part, path);
}

// Record lines in DBFreq.log, after its five header lines.
long FreqLogRecords() {
  std::ifstream in(BenchDir() / "DBFreq.log", std::ios::binary);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines - 5;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The argument is the number of calls per file request (0: none).
void BM_ScanLog(benchmark::State& state) {
  const int calls_per_request = static_cast<int>(state.range(0));
  MakeLog(calls_per_request);
  const std::string log_path =
      "C:\\" + LogFile(calls_per_request).filename().string();
  DriveRoots roots;
  roots['C' - 'A'] = BenchDir().string();
  auto files = CreateFileSystem(roots, BenchDir().string());
  testing::FixedClock clock(testing::SampleMoment());
  const FoundLog log{.path = log_path, .missing = {}};
  SpeedCounters counters{};
  for (auto _ : state) {
    TextScreen screen;
    testing::ScriptedTerminal terminal;
    BreakFlag break_flag;
    Console console(screen, terminal, break_flag);
    WindowKit kit(console);
    counters = ScanLog(kit, *files, clock, log);
    benchmark::DoNotOptimize(counters);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(
                              LogFile(calls_per_request))));
  int64_t counted = 0;
  for (int64_t n : counters) counted += n;
  state.counters["connects"] = static_cast<double>(counted);
  state.counters["requests"] = static_cast<double>(FreqLogRecords());
  state.counters["peak_KiB"] = static_cast<double>(PeakKilobytes());
}
BENCHMARK(BM_ScanLog)
    ->Arg(10)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// grep's count goes through a pipe: written straight to /dev/null grep
// would stop at the first match.
void BM_GrepCountConnect(benchmark::State& state) {
  MakeLog(10);
  const std::string command =
      "grep -c CONNECT '" + LogFile(10).string() + "' | cat >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("grep failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_GrepCountConnect)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether a second thread could take the read off the scan's thread: the
// read of the log alone, as much marking work alone, and the two side by
// side in two threads. Where side by side takes as long as one after the
// other, the machine cannot overlap them and the scan stays on one thread.

constexpr std::size_t kBlock = 64 * 1024;

// Reads the whole log in blocks, as the scan does; the bytes read.
std::size_t ReadLog(const std::filesystem::path& path, char* block) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t total = 0;
  for (ssize_t got; (got = read(fd, block, kBlock)) > 0;) {
    total += static_cast<std::size_t>(got);
  }
  close(fd);
  return total;
}

// Marks `bytes` bytes' worth of blocks of a buffer kept in the cache.
void MarkBytes(std::size_t bytes, const char* block, uint64_t* ends,
               uint64_t* openings) {
  const LineMarker mark = FastestLineMarker();
  for (std::size_t done = 0; done < bytes; done += kBlock) {
    mark(block, kBlock, ends, openings);
    benchmark::DoNotOptimize(ends[0]);
  }
}

struct OverlapBuffers {
  std::unique_ptr<char[]> read = std::make_unique<char[]>(kBlock);
  std::unique_ptr<char[]> text = std::make_unique<char[]>(kBlock);
  std::unique_ptr<uint64_t[]> ends =
      std::make_unique<uint64_t[]>(MarkWords(kBlock));
  std::unique_ptr<uint64_t[]> openings =
      std::make_unique<uint64_t[]>(MarkWords(kBlock));
  OverlapBuffers() {
    constexpr std::string_view kLine =
        "07/01 00:00:12  Modem reports: CONNECT 9600/ARQ/V32\r\n";
    for (std::size_t i = 0; i < kBlock; ++i) text[i] = kLine[i % kLine.size()];
  }
};

// The argument: 0 the read alone, 1 the marking alone, 2 both side by side.
void BM_ReadBesideMarking(benchmark::State& state) {
  MakeLog(0);
  const std::filesystem::path log = LogFile(0);
  const std::size_t bytes = std::filesystem::file_size(log);
  OverlapBuffers buffers;
  for (auto _ : state) {
    std::size_t read = bytes;  // what a read of the whole log gives
    switch (state.range(0)) {
      case 0:
        read = ReadLog(log, buffers.read.get());
        break;
      case 1:
        MarkBytes(bytes, buffers.text.get(), buffers.ends.get(),
                  buffers.openings.get());
        break;
      default: {
        std::thread reader([&] { read = ReadLog(log, buffers.read.get()); });
        MarkBytes(bytes, buffers.text.get(), buffers.ends.get(),
                  buffers.openings.get());
        reader.join();
        break;
      }
    }
    // A read that fell short would time nothing worth printing.
    if (read != bytes) {
      state.SkipWithError("the log could not be read whole");
      break;
    }
  }
}
BENCHMARK(BM_ReadBesideMarking)
    ->ArgName("read_mark_both")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace trwk
