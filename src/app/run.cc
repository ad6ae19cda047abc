#include "app/run.h"

#include <string>

#include "app/answer_keys.h"
#include "app/failure_line.h"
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
#include "report/bulletin_page.h"
#include "report/bulletin_picture.h"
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

// The record the run goes on with: the stored one, changed first when the
// user asks; with none stored, the one the first-run dialog sets up.
ConfigRecord ConfigurationStep(WindowKit& kit, FileSystem& files,
                               std::string_view start_directory,
                               const RunOptions& options, AnswerKeys& answers) {
  Console& console = kit.console();
  ConfigRecord config;
  if (ConfigFileExists(files, kConfigFileName)) {
    kit.FillArea(1, 1, kScreenColumns, kScreenRows, kWhite, kBlue);
    DrawConfigHeader(kit);
    console.ConsoleWrite(
        "Would you like to change your configuration? (y/N): ");
    if (options.keep_config) answers.Answer(DeclineChangeKeys());
    const uint8_t answer = console.ReadAnswerChar();
    if (answer == 'Y' || answer == 'y') {
      ChangeConfiguration(kit, files, start_directory, &config);
    }
    LoadConfig(files, &config);
    return config;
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
  if (options.keep_config) answers.Answer(TakeDefaultsKeys());
  FirstTimeSetup(kit, files, start_directory, &config);
  return config;
}

// AnsiPath, "\" and AnsiFile; AnsiFile alone when AnsiPath is empty. The
// separator is added whatever AnsiPath ends with.
std::string AnsiTarget(const ConfigRecord& config) {
  const std::string path = config.AnsiPath();
  if (path.empty()) return config.AnsiFile();
  return path + "\\" + config.AnsiFile();
}

// The named file, or the bulletin's with `suffix` added.
std::string BesideBulletin(const std::string& named, std::string_view bulletin,
                           std::string_view suffix) {
  if (!named.empty()) return named;
  return std::string(bulletin) + std::string(suffix);
}

// The picture and the page that the command line asks for, made from the
// bulletin `ansi` just written to `bulletin` and the screen it was made of.
void ExportExtras(Host& host, const TextScreen& screen, std::string_view ansi,
                  std::string_view bulletin, const RunOptions& options) {
  if (options.png) {
    // A build without a picture library draws no picture: the run reports
    // it as a picture that could not be drawn.
    struct NoPainter : AnsiPainter {
      bool PaintPng(std::string_view, std::string*) override { return false; }
    } no_painter;
    AnsiPainter& painter = host.painter ? *host.painter : no_painter;
    ExportAnsiToPng(ansi, painter, host.files,
                    BesideBulletin(*options.png, bulletin, kPictureSuffix));
  }
  if (options.html) {
    ExportScreenToHtml(screen, host.clock.Now(), host.files,
                       BesideBulletin(*options.html, bulletin, kPageSuffix));
  }
}

// The directory the run started in, as DOS names it.
std::string StartDirectory(FileSystem& files) {
  std::string directory = files.CurrentDirectory();
  if (directory.size() > kMaxPath) directory.resize(kMaxPath);
  return directory;
}

void Sequence(Host& host, WindowKit& kit, std::string_view start_directory,
              const RunOptions& options, AnswerKeys& answers,
              RunChoices& chosen) {
  Console& console = kit.console();
  console.ClearScreen();
  ShowTitleScreen(kit);
  console.Pause(3000);

  const ConfigRecord config =
      ConfigurationStep(kit, host.files, start_directory, options, answers);
  chosen.config = config;

  if (options.drive) answers.Answer(std::string(1, *options.drive) + "\r");
  const LogSearch search = DrivePrompt(kit, host.clock, config.LogName());
  chosen.search = search;
  const FoundLog log = SearchDirectory(host.files, search);
  const SpeedCounters counters = ScanLog(kit, host.files, host.clock, log);
  const SpeedPercents percents = ShowConnectionTotals(kit, counters, log.path);

  DrawSpeedGraph(console, percents, config.GraphChar());
  const std::string target = AnsiTarget(config);
  const std::string ansi =
      ExportScreenToAnsi(console.screen(), host.files, target);
  ExportExtras(host, console.screen(), ansi, AnsiFileName(target), options);
  kit.PutCentred(24, kYellow, kBlue, "Program End.");
  EndRun(kExitNormal);
}

}  // namespace

int RunProgram(Host& host, TextScreen& screen, const RunOptions& options,
               RunChoices* choices) {
  AnswerKeys answers(host.terminal);
  Console console(screen, answers, host.break_flag);
  WindowKit kit(console);
  const std::string start_directory = StartDirectory(host.files);
  RunChoices unwatched;
  RunChoices& chosen = choices != nullptr ? *choices : unwatched;
  RunEnded ended;
  try {
    Sequence(host, kit, start_directory, options, answers, chosen);
  } catch (const RunEnded& end) {
    ended = end;
  }
  if (!ended.failure.what.empty() && chosen.config &&
      !chosen.config->LooksWritten()) {
    // Whatever failed may have come of the settings read from it.
    std::string& reason = ended.failure.reason;
    reason += reason.empty() ? "" : ": ";
    reason += std::string(kConfigFileName) +
              " is not a record: " + std::string(kStartOverWords);
  }
  host.terminal.Finish(screen, ended.trailer);
  const std::string line =
      FailureLine(ended.failure, host.files, start_directory);
  if (host.errors != nullptr && !line.empty())
    *host.errors << line << std::flush;
  return ended.exit_code;
}

}  // namespace trwk
