#include "app/run.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/answer_keys.h"
#include "app/failure_line.h"
#include "app/file_clash.h"
#include "app/optional_outputs.h"
#include "app/verbose_report.h"
#include "base/colours.h"
#include "base/exit_codes.h"
#include "base/limits.h"
#include "base/run_end.h"
#include "base/text_screen.h"
#include "config/config_file.h"
#include "config/dialogs.h"
#include "dos/dos_error_names.h"
#include "dos/dos_path.h"
#include "loganalysis/freq_log.h"
#include "loganalysis/log_search.h"
#include "loganalysis/scan_log.h"
#include "report/ansi_export.h"
#include "report/log_period.h"
#include "report/request_summary.h"
#include "report/speed_graph.h"
#include "report/totals_screen.h"
#include "screen/console.h"

namespace trwk {

const std::string_view kTitleNotice =
    "Connect speed and file request report for your D'Bridge node";

namespace {

// The options that answer the questions ahead, as a line of a run whose
// input ended at one names them.
constexpr std::string_view kKeepConfigOption = "--keep-config";
constexpr std::string_view kDriveOption = "--drive=LETTER";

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
    console.Asking("Would you like to change your configuration?");
    console.set_answered_by(kKeepConfigOption);
    const uint8_t answer = console.ReadAnswerChar();
    console.Asking({});
    if (answer == 'Y' || answer == 'y') {
      // No option answers the change dialog's questions.
      console.set_answered_by({});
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
  console.set_answered_by(kKeepConfigOption);
  FirstTimeSetup(kit, files, start_directory, &config);
  return config;
}

// AnsiPath, "\" and AnsiFile; AnsiFile alone when AnsiPath is empty. A
// path that ends in a separator already (a drive's root, «D:\») gets no
// second one, so the bulletin is named «D:\TRWK.ANS» wherever it is named;
// the record keeps the path as it was typed.
std::string AnsiTarget(const ConfigRecord& config) {
  const std::string path = config.AnsiPath();
  if (path.empty()) return config.AnsiFile();
  if (path.back() == '\\' || path.back() == '/') {
    return path + config.AnsiFile();
  }
  return path + "\\" + config.AnsiFile();
}

// What a run that cannot place a file named on the command line says: no
// drive reaches it, and how to map one.
std::string NoDriveHolds(const std::string& host_path) {
  return host_path +
         ": no mapped drive holds it (set TRWK_DRIVE_<LETTER> to a directory "
         "above it)";
}

// The DOS path `output` is written to (OptionalOutputPath); empty for
// standard output. A file that no drive reaches ends the run as a path not
// found where it is made.
std::string OutputPath(FileSystem& files, const OptionalOutput& output,
                       const RunOptions& options, std::string_view bulletin) {
  std::string path = OptionalOutputPath(files, output, options, bulletin);
  if (path.empty() && !GoesToStandardOutput(output, options)) {
    EndRun(dos_error::kPathNotFound,
           RuntimeErrorReport(dos_error::kPathNotFound, output.segment,
                              place::kCreate),
           Failure{"can't write " + NoDriveHolds(*(options.*output.file))});
  }
  return path;
}

// The log the command line named, as the walk would have found it.
FoundLog NamedLog(FileSystem& files, const std::string& host_path) {
  FoundLog log;
  log.path = files.DosPathOf(host_path);
  if (log.path.empty()) {
    log.missing = Failure{"can't find " + NoDriveHolds(host_path)};
  }
  return log;
}

// The letter of the drive that holds the log the command line named, for
// the drive prompt: with no walk, the drive is the named log's own. None
// without --log, or when no drive holds the file (the prompt is asked,
// and the run ends at the log as it always did).
std::optional<char> NamedLogDrive(FileSystem& files,
                                  const RunOptions& options) {
  if (!options.log) return std::nullopt;
  const std::string path = files.DosPathOf(*options.log);
  if (path.empty()) return std::nullopt;
  return path[0];
}

// A DOS path in both its forms, for the run's facts.
NamedFile Named(FileSystem& files, std::string_view path,
                std::string_view start_directory) {
  return {FullDosPath(path, start_directory), files.HostPath(path)};
}

// The file of `path` written whole, and whether in place, for the run's
// facts.
void NoteWritten(FileSystem& files, std::string_view path,
                 std::string_view start_directory, RunFacts& facts) {
  facts.written.push_back(Named(files, path, start_directory));
  if (files.WrittenInPlace(path)) {
    facts.written_in_place.push_back(facts.written.back());
  }
}

// Writes each output asked for even when one before it failed; the run
// then ends with the first failure, carrying those after it. Each failure
// goes into the run's facts as it happens, so that the JSON report, made
// last, tells those before it. A break ends the run at once: before each
// output, and before each one replaces its old file.
class Outputs {
 public:
  Outputs(const std::function<void()>& check_break, FileSystem& files,
          std::string_view start_directory, RunFacts& facts)
      : check_break_(check_break),
        files_(files),
        start_directory_(start_directory),
        facts_(facts) {}

  // `output` names the output in the JSON report ("picture").
  template <class Write>
  void Attempt(std::string_view output, Write&& write) {
    try {
      check_break_();
      write();
    } catch (const RunEnded& end) {
      if (end.failure.what.empty()) throw;  // not a failed file: a break
      Note(output, end);
      if (!first_failure_) {
        first_failure_ = end;
      } else {
        first_failure_->more_failures.push_back(end.failure);
      }
    }
  }
  void EndIfAnyFailed() const {
    if (first_failure_) throw *first_failure_;
  }

 private:
  void Note(std::string_view output, const RunEnded& end) {
    const Failure& failure = end.failure;
    FailedOutput failed;
    failed.output = output;
    if (!failure.file.empty()) {
      failed.file = Named(files_, failure.file, start_directory_);
    }
    // The run-time error's number, as the exit code of a run it ends.
    failed.error = end.exit_code;
    failed.message = FailureWords(failure, files_, start_directory_);
    facts_.failed_outputs.push_back(std::move(failed));
  }

  const std::function<void()>& check_break_;
  FileSystem& files_;
  std::string_view start_directory_;
  RunFacts& facts_;
  std::optional<RunEnded> first_failure_;
};

// The bulletin, and the picture, the page and the JSON report that the
// command line asks for, made from the screen and the run's facts.
void ExportBulletin(Host& host, const TextScreen& screen,
                    const ConfigRecord& config, const RunOptions& options,
                    std::string_view start_directory, RunFacts& facts,
                    const std::function<void()>& check_break) {
  const std::string target = AnsiTarget(config);
  const std::string_view bulletin = AnsiFileName(target);
  FileSystem& files = host.files;
  Outputs outputs(check_break, files, start_directory, facts);
  std::string ansi;
  outputs.Attempt("bulletin", [&] {
    ansi = ExportScreenToAnsi(screen, files, target, check_break);
    NoteWritten(files, bulletin, start_directory, facts);
  });
  // The picture is drawn from the bytes the bulletin has, written or not.
  if (ansi.empty()) ansi = EncodeScreenToAnsi(screen);
  const OutputJob job{host, screen, ansi, facts, start_directory, check_break};
  for (const OptionalOutput& output : OptionalOutputs()) {
    if (!(options.*output.file)) continue;
    outputs.Attempt(output.failed, [&] {
      const std::string path = OutputPath(files, output, options, bulletin);
      output.write(job, path);
      if (!path.empty()) NoteWritten(files, path, start_directory, facts);
    });
  }
  outputs.EndIfAnyFailed();
}

// What only the page and the JSON report tell, gathered when one of them
// is asked for, by passes of their own after the scan: the moment of the
// report, the period of the log's stamps (its head and tail only) and the
// file requests summed up from the DBFreq.log just written. A break ends
// the run between the passes and while DBFreq.log is read.
void GatherReportFacts(Host& host, const RunOptions& options,
                       std::string_view log_path, const LogScanned& scanned,
                       RunFacts& facts,
                       const std::function<void()>& check_break) {
  if (!options.html && !options.json) return;
  facts.reported_at = host.clock.Now();
  facts.period = ReadLogPeriod(host.files, log_path, scanned.bytes);
  facts.requests = ReadRequestSummary(host.files, check_break);
}

// The files the run makes, as far as a drive reaches them: DBFreq.log, the
// bulletin, and the picture, page and JSON report the command line asks
// for.
std::vector<RunFile> RunOutputs(FileSystem& files, const ConfigRecord& config,
                                const RunOptions& options) {
  const std::string target = AnsiTarget(config);
  const std::string_view bulletin = AnsiFileName(target);
  std::vector<RunFile> outputs = {
      {std::string(kFreqLogName), std::string(kFreqLogName), place::kFreqLog},
      {"the bulletin", target, place::kAnsiFile}};
  for (const OptionalOutput& output : OptionalOutputs()) {
    // (None for standard output, which is no file of the run.)
    std::string path = OptionalOutputPath(files, output, options, bulletin);
    if (!path.empty()) {
      outputs.push_back({std::string(output.what), path, output.segment});
    }
  }
  return outputs;
}

// The directory the run started in, as DOS names it.
std::string StartDirectory(FileSystem& files) {
  std::string directory = files.CurrentDirectory();
  if (directory.size() > kMaxPath) directory.resize(kMaxPath);
  return directory;
}

void Sequence(Host& host, WindowKit& kit, std::string_view start_directory,
              const RunOptions& options, AnswerKeys& answers,
              RunChoices& chosen, RunFacts& facts) {
  Console& console = kit.console();
  console.ClearScreen();
  ShowTitleScreen(kit);
  console.Pause(3000);

  const ConfigRecord config =
      ConfigurationStep(kit, host.files, start_directory, options, answers);
  chosen.config = config;

  const std::optional<char> drive =
      options.drive ? options.drive : NamedLogDrive(host.files, options);
  if (drive) answers.Answer(std::string(1, *drive) + "\r");
  console.set_answered_by(kDriveOption);
  const LogSearch search = DrivePrompt(kit, host.clock, config.LogName());
  console.set_answered_by({});
  chosen.search = search;
  facts.log_name = search.log_name + ".log";
  facts.walked = !options.log;
  const FoundLog log =
      options.log ? NamedLog(host.files, *options.log)
                  : SearchDirectory(host.files, search,
                                    [&console] { console.CheckBreak(); });
  for (std::size_t i = 0; i < log.met.size(); ++i) {
    NamedFile met = Named(host.files, log.met[i], start_directory);
    if (i < log.met_host.size()) met.host = log.met_host[i];
    facts.logs_met.push_back(std::move(met));
  }
  for (const UnreadDirectory& dir : log.unread) {
    facts.unread.push_back({{dir.path, dir.host}, DosErrorWords(dir.error)});
  }
  if (log.found()) {
    RefuseFileClashes(
        host.files, RunOutputs(host.files, config, options),
        {{"the log read", log.path},
         {std::string(kConfigFileName), std::string(kConfigFileName)}});
  }
  LogScanned scanned;
  const SpeedCounters counters =
      ScanLog(kit, host.files, host.clock, log, &scanned);
  facts.log = Named(host.files, log.path, start_directory);
  facts.log_bytes = scanned.size;
  facts.log_lines = scanned.lines;
  facts.log_end_mark = scanned.end_mark;
  facts.requests_written = scanned.requests;
  NoteWritten(host.files, kFreqLogName, start_directory, facts);
  const SpeedPercents percents = ShowConnectionTotals(kit, counters, log.path);
  facts.counters = counters;
  facts.percents = percents;

  DrawSpeedGraph(console, percents, config.GraphChar());
  // The outputs show nothing on the screen: Ctrl-C is looked for in and
  // between them, as the console does at each of its reads and writes.
  const std::function<void()> check_break = [&console] {
    console.CheckBreak();
  };
  GatherReportFacts(host, options, log.path, scanned, facts, check_break);
  ExportBulletin(host, console.screen(), config, options, start_directory,
                 facts, check_break);
  check_break();
  kit.PutCentred(24, kYellow, kBlue, "Program End.");
  EndRun(kExitNormal);
}

}  // namespace

int RunProgram(Host& host, TextScreen& screen, const RunOptions& options,
               RunChoices* choices, RunFacts* facts) {
  AnswerKeys answers(host.terminal);
  Console console(screen, answers, host.break_flag);
  WindowKit kit(console);
  const std::string start_directory = StartDirectory(host.files);
  RunChoices unwatched;
  RunChoices& chosen = choices != nullptr ? *choices : unwatched;
  RunFacts facts_here;
  RunFacts& gathered = facts != nullptr ? *facts : facts_here;
  RunEnded ended;
  try {
    Sequence(host, kit, start_directory, options, answers, chosen, gathered);
  } catch (const RunEnded& end) {
    ended = end;
  }
  std::vector<Failure*> failures = {&ended.failure};
  for (Failure& more : ended.more_failures) failures.push_back(&more);
  if (!ended.failure.what.empty() && chosen.config &&
      !chosen.config->LooksWritten()) {
    // Whatever failed may have come of the settings read from it.
    for (Failure* failure : failures) {
      std::string& reason = failure->reason;
      reason += reason.empty() ? "" : ": ";
      reason += std::string(kConfigFileName) +
                " is not a record: " + std::string(kStartOverWords);
    }
  }
  host.terminal.Finish(screen, ended.trailer);
  if (host.errors != nullptr && options.verbose) {
    *host.errors << VerboseReport(gathered) << std::flush;
  }
  // One line for each failure, the first (whose exit code the run has)
  // first.
  for (const Failure* failure : failures) {
    const std::string line = FailureLine(*failure, host.files, start_directory);
    if (host.errors != nullptr && !line.empty())
      *host.errors << line << std::flush;
  }
  return ended.exit_code;
}

}  // namespace trwk
