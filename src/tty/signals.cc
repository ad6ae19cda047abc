#include "tty/signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace trwk {

namespace {

std::atomic<BreakFlag*> g_break_flag{nullptr};
std::atomic<bool> g_redraw{false};
std::atomic<void (*)(bool)> g_leave{nullptr};
std::atomic<void (*)()> g_enter{nullptr};
std::atomic<bool (*)(int, bool)> g_death_hook{nullptr};
// The deadly signal that ends the process: the first one taken; 0 while
// none has come.
std::atomic<int> g_ending{0};
bool g_installed = false;
void (*g_redrawer)(void*) = nullptr;
void* g_redrawer_context = nullptr;

// The signals whose default ends the process and that a handler may catch,
// but for Ctrl-C's (a break) and a broken pipe's (ignored): the run ends as
// the program decides, then the signal takes its own course. Real-time
// signals end the process too; they are added at installation, their
// numbers being known only then.
constexpr int kDeadly[] = {
    SIGHUP,    SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,
    SIGXCPU,   SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int kOthers[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP};

// What each signal did before, by number.
struct SavedAction {
  struct sigaction action;
  bool replaced;
};
SavedAction g_saved[NSIG];

bool IsDeadly(int sig) {
  for (int deadly : kDeadly) {
    if (deadly == sig) return true;
  }
  return sig >= SIGRTMIN && sig <= SIGRTMAX;
}

// Blocked while a deadly signal is handled: every other deadly signal, so
// that none cuts the last write of the file short, and a stop.
sigset_t DeadlyMask() {
  sigset_t mask;
  sigemptyset(&mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (IsDeadly(sig)) sigaddset(&mask, sig);
  }
  sigaddset(&mask, SIGTSTP);
  return mask;
}

void Leave(bool for_good) {
  if (auto leave = g_leave.load()) leave(for_good);
}

void Enter() {
  if (auto enter = g_enter.load()) enter();
}

const struct sigaction* SavedFor(int sig) {
  return sig > 0 && sig < NSIG && g_saved[sig].replaced ? &g_saved[sig].action
                                                        : nullptr;
}

void OnInterrupt(int) {
  if (BreakFlag* flag = g_break_flag.load()) flag->Set();
}

void OnRedraw(int sig) {
  if (sig == SIGCONT) {
    const int saved_errno = errno;
    Enter();
    errno = saved_errno;
  }
  g_redraw.store(true);
}

void OnStop(int) {
  const int saved_errno = errno;
  Leave(false);
  // Stop with the default action, then take the terminal again.
  struct sigaction ours;
  struct sigaction dflt {};
  dflt.sa_handler = SIG_DFL;
  sigemptyset(&dflt.sa_mask);
  sigaction(SIGTSTP, &dflt, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);  // stops here
  sigprocmask(SIG_BLOCK, &unblock, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  Enter();
  g_redraw.store(true);
  errno = saved_errno;
}

void OnDeadly(int sig, siginfo_t* info, void*) {
  // A fault raised by the processor comes back by itself when the faulting
  // instruction runs again, now met by the earlier handler; a signal sent
  // by someone (or a trap, which does not come back) is sent again.
  const bool fault =
      (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
      info != nullptr && info->si_code > 0;
  // The first signal decides how the process ends. Another one comes
  // through only while the first waits: put off by the hook until the
  // program has written its block, or handled on another thread. It is
  // dropped; the first ends the process all the same. A fault cannot wait.
  int first = 0;
  if (!fault && !g_ending.compare_exchange_strong(first, sig) && first != sig) {
    return;
  }
  if (auto hook = g_death_hook.load(); hook != nullptr && !hook(sig, !fault)) {
    return;
  }
  Leave(true);
  if (const struct sigaction* before = SavedFor(sig)) {
    sigaction(sig, before, nullptr);
  }
  if (fault) return;
  raise(sig);
  // Taken at once, while the other deadly signals are still held off, so
  // that the process ends by this one.
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, sig);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
}

void Install(int sig, const sigset_t& deadly_mask) {
  SavedAction* saved = &g_saved[sig];
  saved->replaced = false;
  struct sigaction ours {};
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = SA_RESTART;
  switch (sig) {
    case SIGINT:
      ours.sa_handler = OnInterrupt;
      break;
    case SIGWINCH:
    case SIGCONT:
      ours.sa_handler = OnRedraw;
      break;
    case SIGTSTP:
      ours.sa_handler = OnStop;
      break;
    case SIGXFSZ:
      // A file grown to the size limit: the write fails (EFBIG) and is
      // reported as the write error it is.
      ours.sa_handler = SIG_IGN;
      break;
    default:
      ours.sa_flags |= SA_SIGINFO;
      ours.sa_sigaction = OnDeadly;
      ours.sa_mask = deadly_mask;
      break;
  }
  // Set and read back in one call: one system call per signal where most
  // runs start with the defaults everywhere.
  if (sigaction(sig, &ours, &saved->action) != 0) return;
  if (saved->action.sa_handler == SIG_IGN &&
      !(saved->action.sa_flags & SA_SIGINFO)) {
    // Ignored by whoever started us: left so. The signals are held off
    // meanwhile, and one that came is dropped with the ignoring.
    sigaction(sig, &saved->action, nullptr);
    return;
  }
  saved->replaced = true;
}

}  // namespace

void InstallSignalHandlers(BreakFlag* break_flag, SignalHooks hooks) {
  RemoveSignalHandlers();
  g_break_flag.store(break_flag);
  g_leave.store(hooks.leave_terminal);
  g_enter.store(hooks.enter_terminal);
  g_redraw.store(false);
  g_ending.store(0);
  const sigset_t deadly_mask = DeadlyMask();
  // Held off while the handlers change, so that a signal ignored by whoever
  // started us never meets ours.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int sig : kOthers) Install(sig, deadly_mask);
  Install(SIGXFSZ, deadly_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (IsDeadly(sig)) Install(sig, deadly_mask);
  }
  g_installed = true;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_saved[sig].replaced) sigaction(sig, &g_saved[sig].action, nullptr);
    g_saved[sig].replaced = false;
  }
  g_leave.store(nullptr);
  g_enter.store(nullptr);
  g_break_flag.store(nullptr);
  g_installed = false;
}

void SetDeathHook(bool (*hook)(int signal, bool may_put_off)) {
  g_death_hook.store(hook);
}

bool TakeRedrawRequest() { return g_redraw.exchange(false); }

void RedrawIfRequested() {
  if (g_redrawer != nullptr && g_redraw.load(std::memory_order_relaxed)) {
    g_redrawer(g_redrawer_context);
  }
}

void SetRedrawer(void (*redraw)(void* context), void* context) {
  g_redrawer = redraw;
  g_redrawer_context = context;
}

}  // namespace trwk
