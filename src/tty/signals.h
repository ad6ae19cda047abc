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
// - SIGTERM, SIGHUP, SIGQUIT, SIGABRT and the fault signals hand the
//   terminal back, then let the signal take its usual course (or the
//   handler that was there before, such as a sanitizer's).
// Signals that were ignored when the program started stay ignored.
void InstallSignalHandlers(BreakFlag* break_flag, SignalHooks hooks);

// What the handler of SIGTERM and SIGHUP calls first, before the terminal
// is handed back (nullptr for nothing). It must be async-signal-safe. When
// it returns false the handler returns at once: the hook has put the signal
// off and sends it again itself.
void SetDeathHook(bool (*hook)(int signal));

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
