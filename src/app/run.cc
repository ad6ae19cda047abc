#include "app/run.h"

#include <exception>
#include <string>

#include "base/colours.h"
#include "base/exit_codes.h"
#include "base/limits.h"
#include "base/run_end.h"
#include "base/text_screen.h"
#include "config/config_file.h"
#include "config/dialogs.h"
#include "loganalysis/log_search.h"
#include "loganalysis/scan_log.h"
#include "report/ansi_export.h"
#include "report/speed_graph.h"
#include "report/totals_screen.h"
#include "screen/console.h"

namespace trwk {

const std::string_view kTitleNotice =
    "Connect speed and file request report for your D'Bridge node";

namespace {

void ShowTitleScreen(WindowKit& kit) {
  kit.FillArea(1, 1, kScreenColumns, kScreenRows, kWhite, kBlue);
  kit.DrawBox(1, 1, kScreenColumns, 3, kBrown, kBlack, kBorderDoubleHorizontal);
  kit.PutCentred(2, kCyan, kBlue, "----- Tarnowick v2.01b -----");
  kit.PutCentred(4, kYellow, kBlue, kTitleNotice);
}

void ConfigurationStep(WindowKit& kit, FileSystem& files, ProgramState& state) {
  Console& console = kit.console();
  if (ConfigFileExists(files, kConfigFileName)) {
    kit.FillArea(1, 1, kScreenColumns, kScreenRows, kWhite, kBlue);
    DrawConfigHeader(kit);
    console.ConsoleWrite(
        "Would you like to change your configuration? (y/N): ");
    const uint8_t answer = console.ReadAnswerChar();
    if (answer == 'Y' || answer == 'y') {
      ChangeConfiguration(kit, files, state.start_directory, &state.config);
    }
    LoadConfig(files, &state.config);
    return;
  }
  DrawConfigHeader(kit);
  console.ConsoleWrite(
      "You have not set up your configuration yet or your .CFG file is "
      "missing....");
  console.ConsoleLineEnd();
  kit.OpenWindow(20, 6, 60, 8, kRed, kWhite, kBorderDoubleVertical);
  console.MoveCursor(21, 7);
  console.SetTextBackground(kWhite);
  console.SetTextColour(kRed);
  console.ConsoleWrite("Now running TRWK Configuration program!");
  console.ConsoleLineEnd();
  console.Pause(4000);
  kit.FillArea(1, 4, kScreenColumns, kScreenRows, kWhite, kBlue);
  FirstTimeSetup(kit, files, state.start_directory, &state.config);
}

// AnsiPath, "\" and AnsiFile; AnsiFile alone when AnsiPath is empty. The
// separator is added whatever AnsiPath ends with.
std::string AnsiTarget(const ConfigRecord& config) {
  const std::string path = config.AnsiPath();
  if (path.empty()) return config.AnsiFile();
  return path + "\\" + config.AnsiFile();
}

void Sequence(Host& host, WindowKit& kit, ProgramState& state) {
  Console& console = kit.console();
  console.ClearScreen();
  ShowTitleScreen(kit);
  state.start_directory = host.files.CurrentDirectory();
  if (state.start_directory.size() > kMaxPath) {
    state.start_directory.resize(kMaxPath);
  }
  console.Pause(3000);

  ConfigurationStep(kit, host.files, state);

  std::string log_name;
  DrivePrompt(kit, host.clock, state.config.LogName(), &state.speed_counters,
              &state.scan_root, &log_name);
  SearchDirectory(host.files, log_name, &state.scan_root, &state.log_path);
  ScanLog(kit, host.files, host.clock, state.log_path, &state.current_call,
          &state.speed_counters);
  ShowConnectionTotals(kit, state.speed_counters, &state.speed_percents);
  DrawSpeedGraph(console, state.speed_percents, state.config.GraphChar());
  ExportScreenToAnsi(console.screen(), host.files, AnsiTarget(state.config));
  kit.PutCentred(24, kYellow, kBlue, "Program End.");
  EndRun(kExitNormal);
}

}  // namespace

int RunProgram(Host& host, TextScreen& screen, ProgramState& state) {
  Console console(screen, host.terminal, host.break_flag);
  WindowKit kit(console);
  RunEnded ended;
  try {
    Sequence(host, kit, state);
  } catch (const RunEnded& end) {
    ended = end;
  }
  host.terminal.Finish(screen, ended.trailer);
  return ended.exit_code;
}

}  // namespace trwk
