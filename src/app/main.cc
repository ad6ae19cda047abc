// tarnowick: connect speeds and file requests from a FidoNet mailer's log.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/file_clash.h"
#include "app/run.h"
#include "app/run_lock.h"
#include "base/exit_codes.h"
#include "ports/directory_lock.h"
#ifdef _WIN32
#include "win/win_directory_lock.h"
#include "win/win_host.h"
#else
#include "dosfs/directory_lock.h"
#include "dosfs/host_files.h"
#include "dosfs/pending_write.h"
#include "picture/ansilove_painter.h"
#include "tty/create_terminal.h"
#include "tty/signals.h"
#endif

namespace {

void Print(std::FILE* stream, const std::string& text) {
  std::fputs(text.c_str(), stream);
}

// One run at a time in the working directory: a second run waits here,
// once its command line is found good and before the terminal or any file
// is touched, until the first has ended (saying so when standard error is
// a terminal). The lock is never let go: the host releases it when the
// process ends, however it ends.
void TakeRunLock(std::unique_ptr<trwk::DirectoryLock> lock,
                 bool errors_on_terminal, trwk::RunFacts& facts) {
  trwk::LockWorkingDirectory(*lock, errors_on_terminal ? &std::cerr : nullptr,
                             facts);
  // Kept where the sanitizers' leak check still sees it.
  [[maybe_unused]] static trwk::DirectoryLock* const held = lock.release();
}

}  // namespace

int main(int argc, char** argv) {
  // The command line first: help, the version and a bad argument touch
  // neither the terminal nor any file.
  const trwk::CommandLine line = trwk::ParseCommandLine(
      std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.action) {
    case trwk::CommandLine::Action::kHelp:
      Print(stdout, trwk::HelpText());
      return 0;
    case trwk::CommandLine::Action::kVersion:
      Print(stdout, trwk::VersionText());
      return 0;
    case trwk::CommandLine::Action::kUsageError:
      Print(stderr, trwk::UsageErrorLine(line));
      return trwk::kExitUsage;
    case trwk::CommandLine::Action::kRun:
      break;
  }
  // The report on standard output would land in the screen drawn there.
  if (trwk::JsonToStandardOutput(line.run) && trwk::ScreenOnStandardOutput()) {
    Print(stderr, trwk::StandardOutputTakenLine());
    return trwk::kExitUsage;
  }

  trwk::BreakFlag break_flag;
  trwk::RunFacts facts;
#ifdef _WIN32
  auto files = trwk::CreateWindowsFileSystemFromEnvironment();
  auto clock = trwk::CreateWindowsClock();
  if (const std::string clash = trwk::CommandLineClash(*files, line.run);
      !clash.empty()) {
    Print(stderr, clash);
    return trwk::kExitUsage;
  }
  TakeRunLock(trwk::CreateWindowsWorkingDirectoryLock(),
              trwk::StandardErrorIsConsole(), facts);
  auto terminal = trwk::CreateWindowsTerminal(break_flag);
  // No picture library in this build: the command line refuses --png.
  std::unique_ptr<trwk::AnsiPainter> painter;
#else
  // Output that no one reads any more (a pipe whose reader is gone) is
  // dropped like any output that cannot be written: the run goes on to its
  // end and its exit code, instead of being killed by the broken pipe.
  std::signal(SIGPIPE, SIG_IGN);
  if (const std::string unfit = trwk::UnfitTerminal(); !unfit.empty()) {
    std::fprintf(stderr, "tarnowick: cannot draw the screen: %s\n",
                 unfit.c_str());
    return trwk::kExitTerminalUnfit;
  }
  // Before a signal ends the process, records still collected in memory
  // reach DBFreq.log, and a file being replaced leaves no temporary file.
  trwk::SetDeathHook(trwk::SettleFilesBeforeDeath);
  auto files =
      trwk::CreateFileSystemFromEnvironment([] { trwk::RedrawIfRequested(); });
  // A file named on the command line that would replace another file of
  // the run is refused before the terminal or any file is touched.
  if (const std::string clash = trwk::CommandLineClash(*files, line.run);
      !clash.empty()) {
    Print(stderr, clash);
    return trwk::kExitUsage;
  }
  TakeRunLock(trwk::CreateWorkingDirectoryLock(),
              trwk::StandardErrorIsTerminal(), facts);
  auto clock = trwk::CreateSystemClock();
  auto terminal = trwk::CreateTerminal(break_flag);
  auto painter = trwk::CreateAnsilovePainter();
#endif
  trwk::Host host{*terminal,  *files,        *clock,    break_flag,
                  &std::cerr, painter.get(), &std::cout};
  trwk::TextScreen screen;
  try {
    return trwk::RunProgram(host, screen, line.run, nullptr, &facts);
  } catch (const std::exception& e) {
    terminal.reset();  // restores the terminal before the message
    std::fprintf(stderr, "tarnowick: %s\n", e.what());
    return trwk::kExitInternalFault;
  }
}
