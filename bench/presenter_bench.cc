// What showing the screen costs the program. The scan rewrites its line
// count after every line of the log; with the real terminal attached to a
// pseudo-terminal (a thread drains the far end, as a terminal emulator
// would), a million such updates must cost no more than twice what they
// cost with a terminal that shows nothing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "base/text_screen.h"
#include "ports/break_flag.h"
#include "screen/console.h"
#include "tty/presenter.h"
#include "tty/terminal_tty.h"

namespace trwk {
namespace {

constexpr int kUpdates = 1000000;

// Shows nothing, takes no time.
class NullTerminal : public Terminal {
 public:
  void ScreenChanged(const TextScreen&) override {}
  void ShowNow(const TextScreen&) override {}
  KeyEvent ReadKey(const TextScreen&) override {
    return KeyEvent::EndOfInput();
  }
  void DrainKeys() override {}
  bool HasMouse() const override { return false; }
  void Pause(const TextScreen&, int) override {}
  void AnimationStep(const TextScreen&) override {}
  void Beep() override {}
  void StartTone(int) override {}
  void StopTone() override {}
  void Finish(const TextScreen&, std::string_view) override {}
};

// A pseudo-terminal whose master side a thread reads and throws away.
class DrainedPty {
 public:
  DrainedPty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) abort();
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!stop_.load()) {
        pollfd pfd{master_, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) bytes_.fetch_add(n);
      }
    });
  }
  ~DrainedPty() {
    stop_.store(true);
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  int64_t bytes() const { return bytes_.load(); }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> bytes_{0};
  std::thread reader_;
};

// The scan's progress line, a million times.
void Progress(Terminal& terminal, benchmark::State& state) {
  TextScreen screen;
  BreakFlag flag;
  Console console(screen, terminal, flag);
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      console.MoveCursor(18, 7);
      console.ConsoleWriteNumber(i);
      console.ConsoleLineEnd();
    }
    terminal.ShowNow(screen);
  }
}

void BM_ProgressNullTerminal(benchmark::State& state) {
  NullTerminal terminal;
  Progress(terminal, state);
}
BENCHMARK(BM_ProgressNullTerminal)->Unit(benchmark::kMillisecond);

void BM_ProgressPseudoTerminal(benchmark::State& state) {
  DrainedPty pty;
  BreakFlag flag;
  TtyCapabilities caps;
  caps.presenter.cursor_shapes = true;
  int64_t frames = 0;
  {
    TtyTerminal terminal(pty.slave(), pty.slave(), flag, caps);
    Progress(terminal, state);
    frames = terminal.frames();
    terminal.Finish(TextScreen{}, "");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["frames_per_run"] = static_cast<double>(frames) / runs;
  state.counters["bytes_per_run"] = static_cast<double>(pty.bytes()) / runs;
}
BENCHMARK(BM_ProgressPseudoTerminal)->Unit(benchmark::kMillisecond);

// The presenter alone, into memory.
TextScreen RandomScreen(uint32_t seed) {
  std::mt19937 random(seed);
  TextScreen screen;
  for (ScreenCell& cell : screen.cells()) {
    cell = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
  }
  return screen;
}

void BM_RenderWholeScreen(benchmark::State& state) {
  const TextScreen screen = RandomScreen(1);
  Presenter presenter;
  std::string out;
  for (auto _ : state) {
    presenter.Invalidate();
    out.clear();
    presenter.Render(screen, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderWholeScreen);

void BM_RenderOneChangedCell(benchmark::State& state) {
  TextScreen screen = RandomScreen(2);
  Presenter presenter;
  std::string out;
  presenter.Render(screen, &out);
  uint8_t ch = 0;
  for (auto _ : state) {
    screen.At(40, 12).ch = ++ch;
    out.clear();
    presenter.Render(screen, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderOneChangedCell);

void BM_RenderUnchanged(benchmark::State& state) {
  const TextScreen screen = RandomScreen(3);
  Presenter presenter;
  std::string out;
  presenter.Render(screen, &out);
  for (auto _ : state) {
    out.clear();
    presenter.Render(screen, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderUnchanged);

}  // namespace
}  // namespace trwk
