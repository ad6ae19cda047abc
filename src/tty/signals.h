#ifndef TARNOWICK_TTY_SIGNALS_H_
#define TARNOWICK_TTY_SIGNALS_H_

#include "ports/break_flag.h"

namespace trwk {

// What the signal handlers do to the terminal. Both functions must be
// async-signal-safe.
struct SignalHooks {
  // Hands the terminal back: for a while (a stop) or for good (death).
  void (*leave_terminal)(bool for_good) = nullptr;
  // Takes it again after a stop.
  void (*enter_terminal)() = nullptr;
};

// Installs the process's signal handling while the program holds the
// terminal:
// - SIGINT (Ctrl-C) sets `break_flag`; the console acts on it.
// - SIGWINCH and SIGCONT ask for a full redraw (TakeRedrawRequest).
// - SIGTSTP hands the terminal back before the process stops and takes it
//   again when it continues.
// - SIGXFSZ is ignored: a write past the file size limit fails instead, and
//   the program reports it.
// - Every other signal whose default ends the process (SIGTERM, SIGHUP,
//   SIGQUIT, SIGABRT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, the fault signals,
//   the real-time ones...) calls the death hook, hands the terminal back,
//   then takes its usual course (a core dump included), or goes to the
//   handler that was there before, such as a sanitizer's. While it is
//   handled, the other such signals wait. The first one decides how the
//   process ends: another that comes while the first is put off (see
//   SetDeathHook) is dropped.
// Signals that were ignored when the program started stay ignored.
void InstallSignalHandlers(BreakFlag* break_flag, SignalHooks hooks);

// What the handler of a signal that ends the process calls first, before
// the terminal is handed back (nullptr for nothing). It must be
// async-signal-safe. When it returns false the handler returns at once: the
// hook has put the signal off and sends it again itself; any other such
// signal meanwhile is dropped, so that the one put off ends the process.
// The hook may put a signal off only when `may_put_off`; a fault raised
// by the processor comes back as soon as the handler returns, and cannot
// wait.
void SetDeathHook(bool (*hook)(int signal, bool may_put_off));

// Puts back the handlers that were there before. Idempotent.
void RemoveSignalHandlers();

// True once after each SIGWINCH or SIGCONT.
bool TakeRedrawRequest();

// Long steps that show nothing (the walk of a drive) call this between
// pieces of their work, so that after a continue or a resize the screen is
// drawn again at once rather than when the step ends. Cheap when no redraw
// was asked for. Never called from a signal handler.
void RedrawIfRequested();

// What RedrawIfRequested calls: the terminal in charge registers how it
// redraws; nullptr removes it.
void SetRedrawer(void (*redraw)(void* context), void* context);

}  // namespace trwk

#endif  // TARNOWICK_TTY_SIGNALS_H_
