#include "tty/terminal_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trwk {
namespace {

int64_t g_now_ms = 0;
int64_t FakeNow() { return g_now_ms; }

class MemorySink : public OutputSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// The scan rewrites its line count after every line: the terminal must not
// get a frame for each, yet must show the last one when asked.
TEST(ScreenOutputTest, FramesAtMostOncePerIntervalAndShowIsAlwaysCurrent) {
  g_now_ms = 1000;
  MemorySink sink;
  ScreenOutput output(sink, PresenterOptions{}, FakeNow);
  TextScreen screen;
  auto change = [&](int i) {
    screen.At(1, 1).ch = static_cast<uint8_t>('0' + i % 10);
    if (output.FrameDue()) output.Show(screen);
  };

  change(1);  // the first change after a quiet time shows at once
  EXPECT_EQ(sink.writes.size(), 1u);
  for (int i = 2; i < 100; ++i) {
    g_now_ms += 1;
    change(i);
  }
  // 98 ms of changes: a frame every 33 ms at most.
  EXPECT_GE(sink.writes.size(), 3u);
  EXPECT_LE(sink.writes.size(), 4u);

  screen.At(1, 1).ch = '#';
  output.Show(screen);
  EXPECT_NE(sink.writes.back().find('#'), std::string::npos);
  const std::size_t frames = sink.writes.size();
  output.Show(screen);  // nothing new: nothing written
  EXPECT_EQ(sink.writes.size(), frames);
}

// A redraw in answer to a key may be followed by a long step that shows
// nothing (the drive walk): it must not wait for a frame.
TEST(ScreenOutputTest, ChangesRightAfterAWaitForTheUserShowAtOnce) {
  g_now_ms = 5000;
  MemorySink sink;
  ScreenOutput output(sink, PresenterOptions{}, FakeNow);
  TextScreen screen;
  output.Show(screen);
  output.UserWaited();
  int frames = 0;
  for (int i = 0; i < ScreenOutput::kEagerChangesAfterWait + 20; ++i) {
    screen.At(1 + i % 80, 2 + i / 80).ch = '*';  // the clock stands still
    if (output.FrameDue()) {
      output.Show(screen);
      ++frames;
    }
  }
  EXPECT_EQ(frames, ScreenOutput::kEagerChangesAfterWait);
  EXPECT_NE(sink.writes.back().find('*'), std::string::npos);
}

TEST(ScreenOutputTest, FinishLeavesTheScreenThenTeletypeText) {
  MemorySink sink;
  ScreenOutput output(sink, PresenterOptions{}, FakeNow);
  TextScreen screen;
  output.Show(screen);
  screen.At(1, 1).ch = 'Z';
  screen.set_cursor(3, 2);
  output.Finish(screen);
  output.WriteTeletype("^C\r\n");
  ASSERT_EQ(sink.writes.size(), 3u);
  // The last change still goes out before the terminal is handed back,
  // with the cursor at the start of the blank row 25.
  EXPECT_NE(sink.writes[1].find('Z'), std::string::npos);
  EXPECT_NE(sink.writes[1].find("\x1b[25H"), std::string::npos);
  EXPECT_EQ(sink.writes[2].substr(sink.writes[2].size() - 7), "C\r\n\x1b[0m");
}

}  // namespace
}  // namespace trwk
