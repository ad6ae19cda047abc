#include "tty/signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "ports/break_flag.h"

namespace trwk {
namespace {

// What the death hook saw, in order: one byte per call, the signal's
// number.
int g_report = -1;
int g_second = 0;  // sent from within the hook's first call; 0: none

bool ReportingHook(int signal, bool) {
  if (g_second != 0 && signal != g_second) raise(g_second);
  const char seen = static_cast<char>(signal);
  (void)!write(g_report, &seen, 1);
  return true;
}

// Puts the first signal off, as the program's hook does while the program
// writes its block itself, and has `second` sent meanwhile.
bool PuttingOffHook(int signal, bool may_put_off) {
  static bool put_off = false;
  const char seen = static_cast<char>(signal);
  (void)!write(g_report, &seen, 1);
  if (put_off || !may_put_off) return true;
  put_off = true;
  raise(g_second);
  return false;
}

struct Ending {
  int killed_by = 0;  // 0: exited
  int exit_code = 0;
  std::string hooks;  // the signals the hook saw
};

// In a child with the program's handlers installed and `hook` as the death
// hook: sends itself `first` (the hook sending `second` while it works),
// sends it again as a hook that put it off does, and exits 0 if it is
// still there.
Ending RunChild(int first, int second,
                bool (*hook)(int, bool) = ReportingHook) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    g_report = report[1];
    g_second = second;
    static BreakFlag flag;
    InstallSignalHandlers(&flag, {});
    SetDeathHook(hook);
    raise(first);
    raise(first);
    _exit(0);
  }
  close(report[1]);
  Ending ending;
  char byte;
  while (read(report[0], &byte, 1) == 1) ending.hooks += byte;
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) ending.killed_by = WTERMSIG(status);
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  return ending;
}

std::string Seen(std::initializer_list<int> signals) {
  std::string seen;
  for (int signal : signals) seen += static_cast<char>(signal);
  return seen;
}

// The signal's short name ("TERM", "RTMAX"), to name each case by.
std::string SignalName(int signal) {
  if (signal == SIGRTMIN) return "RTMIN";
  if (signal == SIGRTMAX) return "RTMAX";
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? name : "SIG" + std::to_string(signal);
}

class DeadlySignalTest : public ::testing::TestWithParam<int> {};

// Each signal that ends the process goes through the hook once, then ends
// the process as itself.
TEST_P(DeadlySignalTest, GoesThroughTheHookThenEndsTheProcess) {
  const Ending ending = RunChild(GetParam(), 0);
  EXPECT_EQ(ending.killed_by, GetParam());
  EXPECT_EQ(ending.hooks, Seen({GetParam()}));
}

INSTANTIATE_TEST_SUITE_P(Signals, DeadlySignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                           SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                                           SIGVTALRM, SIGPROF, SIGSYS, SIGPWR,
                                           SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& c) {
                           return SignalName(c.param);
                         });

// A second deadly signal while the first is handled waits: the hook's work
// for the first is done whole, and the process ends by the first.
TEST(SignalsTest, ASecondDeadlySignalWaitsForTheFirstsHandling) {
  for (const auto& [first, second] :
       {std::pair{SIGTERM, SIGHUP}, std::pair{SIGQUIT, SIGTERM},
        std::pair{SIGUSR1, SIGABRT}}) {
    const Ending ending = RunChild(first, second);
    EXPECT_EQ(ending.killed_by, first) << first << " then " << second;
    EXPECT_EQ(ending.hooks, Seen({first})) << first << " then " << second;
  }
}

// A second deadly signal while the first is put off (the program writing
// its block itself) is dropped: the first, sent again, ends the process.
TEST(SignalsTest, ASecondDeadlySignalWhileTheFirstIsPutOffIsDropped) {
  for (const auto& [first, second] :
       {std::pair{SIGTERM, SIGQUIT}, std::pair{SIGABRT, SIGUSR2},
        std::pair{SIGHUP, SIGTERM}}) {
    const Ending ending = RunChild(first, second, PuttingOffHook);
    EXPECT_EQ(ending.killed_by, first) << first << " then " << second;
    EXPECT_EQ(ending.hooks, Seen({first, first}))
        << first << " then " << second;
  }
}

// A file past the size limit is a failed write, not the end of the process.
TEST(SignalsTest, TheFileSizeSignalIsIgnored) {
  const Ending ending = RunChild(SIGXFSZ, 0);
  EXPECT_EQ(ending.killed_by, 0);
  EXPECT_EQ(ending.exit_code, 0);
  EXPECT_EQ(ending.hooks, "");
}

// A signal ignored by whoever started the program (nohup) stays ignored,
// with the handlers in place and after they are gone; one at its default
// gets the program's handler and its default back.
TEST(SignalsTest, SignalsIgnoredBeforeStayIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved_hup {};
  struct sigaction saved_usr1 {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &saved_hup), 0);
  struct sigaction dflt = ignore;
  dflt.sa_handler = SIG_DFL;
  ASSERT_EQ(sigaction(SIGUSR1, &dflt, &saved_usr1), 0);
  auto handler = [](int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
  };
  BreakFlag flag;
  InstallSignalHandlers(&flag, {});
  EXPECT_EQ(handler(SIGHUP), SIG_IGN);
  EXPECT_NE(handler(SIGUSR1), SIG_DFL);
  raise(SIGHUP);  // ignored: the test goes on
  RemoveSignalHandlers();
  EXPECT_EQ(handler(SIGHUP), SIG_IGN);
  EXPECT_EQ(handler(SIGUSR1), SIG_DFL);
  sigaction(SIGHUP, &saved_hup, nullptr);
  sigaction(SIGUSR1, &saved_usr1, nullptr);
}

}  // namespace
}  // namespace trwk
