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
std::atomic<bool (*)(int)> g_death_hook{nullptr};
bool g_installed = false;
void (*g_redrawer)(void*) = nullptr;
void* g_redrawer_context = nullptr;

constexpr int kDeadly[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                           SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
constexpr int kOthers[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP};

struct SavedAction {
  int signal;
  struct sigaction action;
  bool replaced;
};
SavedAction g_saved[sizeof kDeadly / sizeof kDeadly[0] +
                    sizeof kOthers / sizeof kOthers[0]];

void Leave(bool for_good) {
  if (auto leave = g_leave.load()) leave(for_good);
}

void Enter() {
  if (auto enter = g_enter.load()) enter();
}

const struct sigaction* SavedFor(int sig) {
  for (const SavedAction& s : g_saved) {
    if (s.signal == sig) return &s.action;
  }
  return nullptr;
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
  if (sig == SIGTERM || sig == SIGHUP) {
    if (auto hook = g_death_hook.load(); hook != nullptr && !hook(sig)) return;
  }
  Leave(true);
  if (const struct sigaction* before = SavedFor(sig)) {
    sigaction(sig, before, nullptr);
  }
  // A fault raised by the processor comes back by itself when the faulting
  // instruction runs again, now met by the earlier handler; a signal sent
  // by someone is sent again.
  const bool fault =
      (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
      info != nullptr && info->si_code > 0;
  if (!fault) raise(sig);
}

void Install(int sig, SavedAction* saved) {
  saved->signal = sig;
  saved->replaced = false;
  if (sigaction(sig, nullptr, &saved->action) != 0) return;
  if (saved->action.sa_handler == SIG_IGN &&
      !(saved->action.sa_flags & SA_SIGINFO)) {
    return;  // ignored by whoever started us: leave it so
  }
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
    default:
      ours.sa_flags |= SA_SIGINFO;
      ours.sa_sigaction = OnDeadly;
      break;
  }
  if (sigaction(sig, &ours, nullptr) == 0) saved->replaced = true;
}

}  // namespace

void InstallSignalHandlers(BreakFlag* break_flag, SignalHooks hooks) {
  RemoveSignalHandlers();
  g_break_flag.store(break_flag);
  g_leave.store(hooks.leave_terminal);
  g_enter.store(hooks.enter_terminal);
  g_redraw.store(false);
  std::size_t i = 0;
  for (int sig : kOthers) Install(sig, &g_saved[i++]);
  for (int sig : kDeadly) Install(sig, &g_saved[i++]);
  g_installed = true;
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  for (SavedAction& s : g_saved) {
    if (s.replaced) sigaction(s.signal, &s.action, nullptr);
    s.replaced = false;
  }
  g_leave.store(nullptr);
  g_enter.store(nullptr);
  g_break_flag.store(nullptr);
  g_installed = false;
}

void SetDeathHook(bool (*hook)(int signal)) { g_death_hook.store(hook); }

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
