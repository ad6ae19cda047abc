#include "tty/terminal_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace trwk {
namespace {

// A pipe: keys in one end, the terminal reading the other.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0); }
  ~Pipe() {
    CloseWrite();
    close(fds_[0]);
  }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void Put(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void CloseWrite() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  std::string ReadAll() {
    CloseWrite();
    std::string all;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) {
      all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(StreamTerminalTest, EachByteIsAKeyAndCrLfIsOneEnter) {
  Pipe keys, out;
  BreakFlag flag;
  StreamTerminal terminal(keys.read_end(), out.write_end(), false, flag);
  keys.Put("a\r\nb\n\r\r\x1b\xb2");
  keys.CloseWrite();
  TextScreen screen;
  std::vector<KeyEvent> got;
  for (int i = 0; i < 10; ++i) got.push_back(terminal.ReadKey(screen));
  const std::vector<KeyEvent> expected = {
      KeyEvent::Char('a'),   KeyEvent::Char(13),   KeyEvent::Char('b'),
      KeyEvent::Char(13),    KeyEvent::Char(13),   KeyEvent::Char(13),
      KeyEvent::Char(27),    KeyEvent::Char(0xB2), KeyEvent::EndOfInput(),
      KeyEvent::EndOfInput()};
  EXPECT_EQ(got, expected);
}

TEST(StreamTerminalTest, NothingButTheTrailerGoesIntoAPipe) {
  Pipe keys, out;
  BreakFlag flag;
  {
    StreamTerminal terminal(keys.read_end(), out.write_end(), false, flag);
    TextScreen screen;
    screen.At(1, 1).ch = 'X';
    terminal.ScreenChanged(screen);
    terminal.ShowNow(screen);
    terminal.Pause(screen, 5000);  // takes no time in an unattended run
    terminal.Beep();
    terminal.Finish(screen, "Runtime error 002 at 0001:0010.\r\n");
  }
  EXPECT_EQ(out.ReadAll(), "Runtime error 002 at 0001:0010.\r\n");
}

TEST(StreamTerminalTest, InterruptWhileWaitingForAKeyIsABreak) {
  Pipe keys, out;
  BreakFlag flag;
  StreamTerminal terminal(keys.read_end(), out.write_end(), false, flag);
  const pthread_t reader = pthread_self();
  std::thread interrupter([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(reader, SIGINT);
  });
  TextScreen screen;
  const KeyEvent key = terminal.ReadKey(screen);  // no key ever comes
  interrupter.join();
  EXPECT_EQ(key, KeyEvent::Break());
  EXPECT_TRUE(flag.IsSet());
}

}  // namespace
}  // namespace trwk
