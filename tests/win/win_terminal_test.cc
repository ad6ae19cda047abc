// The Windows terminal of an unattended run: standard input is a pipe.

#include "win/win_terminal.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "base/text_screen.h"
#include "dos/cross_host_cases.h"

namespace trwk {
namespace {

// Standard input from a pipe holding `bytes`, for as long as it lives.
class PipedInput {
 public:
  explicit PipedInput(std::string_view bytes) {
    HANDLE write_end = nullptr;
    EXPECT_TRUE(CreatePipe(&read_end_, &write_end, nullptr, 0));
    DWORD n = 0;
    if (!bytes.empty()) {
      EXPECT_TRUE(WriteFile(write_end, bytes.data(),
                            static_cast<DWORD>(bytes.size()), &n, nullptr));
    }
    CloseHandle(write_end);
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, read_end_);
  }
  ~PipedInput() {
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    CloseHandle(read_end_);
  }
  PipedInput(const PipedInput&) = delete;
  PipedInput& operator=(const PipedInput&) = delete;

 private:
  HANDLE read_end_ = nullptr;
  HANDLE saved_ = nullptr;
};

// The keys of standard input are the same on every host.
TEST(WinTerminalTest, CrossHostStandardInputCases) {
  for (const testing::StdinCase& c : testing::StdinCases()) {
    PipedInput input(c.bytes);
    BreakFlag flag;
    std::unique_ptr<Terminal> terminal = CreateWindowsTerminal(flag);
    TextScreen screen;
    std::vector<KeyEvent> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      got.push_back(terminal->ReadKey(screen));
    }
    EXPECT_EQ(got, c.keys) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace trwk
