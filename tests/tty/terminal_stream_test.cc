/*
 * Runs a StreamTerminal between two pipes: bytes put into one come back from ReadKey as key
 * events, and what the terminal writes is collected from the other. Tests that read up to the end
 * of input close the key pipe's write end, because a pipe reports its end only when no writer is
 * left. The interrupt test leaves it open, so that ReadKey has to wait.
 */
#include "tty/terminal_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dos/cross_host_cases.h"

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
    // Most callers write before anything reads, so the bytes must fit in the pipe's buffer or the
    // write would block.
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void CloseWrite() {
    if (fds_[1] >= 0) close(fds_[1]);
    // The -1 makes a second call harmless: tests and ReadAll close this end early, and the
    // destructor calls this again.
    fds_[1] = -1;
  }
  std::string ReadAll() {
    // With this end still open, the last read below would wait forever instead of returning 0.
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
  // CR LF gives one 13, but the later LF CR CR gives three: only an LF right after a CR is
  // swallowed.
  keys.Put("a\r\nb\n\r\r\x1b\u2593");  // ▓ is code page 437's 178
  keys.CloseWrite();
  TextScreen screen;
  std::vector<KeyEvent> got;
  // Eight keys and two reads more, to see that the end of input is reported again when asked
  // again.
  for (int i = 0; i < 10; ++i) got.push_back(terminal.ReadKey(screen));
  const std::vector<KeyEvent> expected = {
      KeyEvent::Char('a'),   KeyEvent::Char(13),   KeyEvent::Char('b'),
      KeyEvent::Char(13),    KeyEvent::Char(13),   KeyEvent::Char(13),
      KeyEvent::Char(27),    KeyEvent::Char(0xB2), KeyEvent::EndOfInput(),
      KeyEvent::EndOfInput()};
  EXPECT_EQ(got, expected);
}

// The same answer as typed at a terminal: UTF-8 becomes code page 437,
// and what has no place there (or is no UTF-8) is dropped.
TEST(StreamTerminalTest, Utf8IsDecodedAsTypedKeysAre) {
  Pipe keys, out;
  BreakFlag flag;
  StreamTerminal terminal(keys.read_end(), out.write_end(), false, flag);
  TextScreen screen;
  // The first two pairs are 130 and 144. The four-byte character has no place in code page 437 and
  // the lone 0x82 is no UTF-8, so both vanish between x, y and z. The last two bytes only begin a
  // character, which 0x93 completes as 0xB2.
  keys.Put("\xC3\xA9\xC3\x89x\xF0\x9F\x98\x80y\x82z\xE2\x96");
  // A character split between two writes is still one key.
  std::thread writer([&keys] {
    // Gives ReadKey time to take the first two bytes and wait for the third.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keys.Put("\x93\r");
    keys.CloseWrite();
  });
  std::vector<KeyEvent> got;
  for (int i = 0; i < 9; ++i) got.push_back(terminal.ReadKey(screen));
  writer.join();
  const std::vector<KeyEvent> expected = {
      KeyEvent::Char(130), KeyEvent::Char(144),    KeyEvent::Char('x'),
      KeyEvent::Char('y'), KeyEvent::Char('z'),    KeyEvent::Char(0xB2),
      KeyEvent::Char(13),  KeyEvent::EndOfInput(), KeyEvent::EndOfInput()};
  EXPECT_EQ(got, expected);
}

// The keys of standard input are the same on every host.
TEST(StreamTerminalTest, CrossHostStandardInputCases) {
  for (const testing::StdinCase& c : testing::StdinCases()) {
    Pipe keys, out;
    BreakFlag flag;
    StreamTerminal terminal(keys.read_end(), out.write_end(), false, flag);
    keys.Put(c.bytes);
    keys.CloseWrite();
    TextScreen screen;
    std::vector<KeyEvent> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      got.push_back(terminal.ReadKey(screen));
    }
    EXPECT_EQ(got, c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(StreamTerminalTest, NothingButTheTrailerGoesIntoAPipe) {
  Pipe keys, out;
  BreakFlag flag;
  {
    // The inner scope ends the terminal before the pipe is read, so output from its destructor
    // would be caught as well.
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
  // The signal is aimed at this thread, the one that waits in ReadKey. The terminal is built
  // before it is sent, since an unhandled SIGINT would end the test process.
  const pthread_t reader = pthread_self();
  std::thread interrupter([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(reader, SIGINT);
  });
  TextScreen screen;
  const KeyEvent key = terminal.ReadKey(screen);  // no key ever comes
  interrupter.join();
  EXPECT_EQ(key, KeyEvent::Break());
  // The break shows in two places: as the key returned and in the flag handed to the terminal.
  EXPECT_TRUE(flag.IsSet());
}

}  // namespace
}  // namespace trwk
