#include "config/dialogs.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/colours.h"
#include "base/key_event.h"
#include "base/text_screen.h"
#include "config/config_file.h"
#include "dos/host_names.h"
#include "screen/console.h"
#include "screen/field_editor.h"

namespace trwk {

namespace {

constexpr std::string_view kBannerText =
    "                -*- Tarnowick  v2.01b  Configuration Program -*-        "
    "        ";
static_assert(kBannerText.size() == 80);

// PutCentred shows characters 1 to 80 from one cell before column 1: the
// first lands in the last cell of row 1, so it is a blank like the banner
// around it, and the last two are never seen.
constexpr std::string_view kNoticeText =
    "   Your settings are kept in TRWK.CFG; an empty answer takes the default "
    "shown    ";
static_assert(kNoticeText.size() == 82);

}  // namespace

const std::string_view kConfigBanner = kBannerText;
const std::string_view kConfigNoticeLine = kNoticeText;

namespace {

constexpr int kFrameStyle = kBorderDoubleHorizontal;
constexpr uint8_t kDoubleLine = 205;
constexpr std::size_t kAnswerCapacity = 80;

constexpr std::string_view kDefaultLogName = "Dbridge";
constexpr std::string_view kDefaultGraphChar = "178";
constexpr std::string_view kDefaultAnsiFile = "TRWK.ANS";

constexpr std::string_view kFirstTimeQuestion =
    "Are all entries correct? (Y/N)?: ";
constexpr std::string_view kChangeQuestion =
    "Are all changes correct? (Y/N)?: ";
constexpr std::string_view kContinuePrompt = "Hit <Return> to continue ... ";

// A prompt in words, for the line of a run whose input ended there: without
// its arrow, the colon and the blanks that lead to the answer.
std::string_view PromptWords(std::string_view prompt) {
  prompt = prompt.substr(0, prompt.find("=="));
  while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == ':' ||
                             prompt.back() == '.')) {
    prompt.remove_suffix(1);
  }
  return prompt;
}

// The four typed answers. They live as long as the dialog, so a repeated
// cycle shows the previous path and file name.
struct Answers {
  std::string log_name;
  std::string graph_char;
  std::string path;
  std::string file;
};

// One question of a cycle: its field's place and width, its prompt, the
// answer it edits, and whether that answer is cleared before it is asked.
struct Question {
  int column;
  int row;
  int length;
  std::string_view prompt;
  std::string Answers::*answer;
  bool asked_afresh;
};

constexpr Question kQuestions[] = {
    {4, 5, 8,
     "What is your name for the D'Bridge log (Default is Dbridge)===> ",
     &Answers::log_name, true},
    {9, 9, 3, "What graphic character would you like (Default is 178)===> ",
     &Answers::graph_char, true},
    {0, 13, 20, "Path for .ANS output file (Default: Current Dir.)===> ",
     &Answers::path, false},
    {3, 17, 12, "Filename and .EXT for output file (Default: TRWK.ANS)===> ",
     &Answers::file, false},
};

// The confirmation that ends the cycles, in either case.
constexpr uint8_t kYes = 'Y';
constexpr uint8_t kYesLower = 'y';
// The change question's default answer.
constexpr uint8_t kNo = 'N';

void SetAnswer(std::string* answer, std::string_view text) {
  answer->assign(text.substr(0, std::min(text.size(), kAnswerCapacity)));
}

void DefaultIfEmpty(std::string* answer, std::string_view fallback) {
  if (answer->empty()) SetAnswer(answer, fallback);
}

// The start directory as the stored path's default, when the record can
// hold it whole and its DOS form spells it; otherwise none: a path cut
// short names another directory (its parent, or nothing), one with ■ for
// what code page 437 lacks may name a namesake (бибс and фидо are both
// ■■■■), and an empty path means the current one.
std::string_view AnsiPathDefault(std::string_view start_directory) {
  const bool fits = start_directory.size() <= ConfigRecord::kAnsiPathCapacity &&
                    start_directory.find(static_cast<char>(kNoDosForm)) ==
                        std::string_view::npos;
  return fits ? start_directory : std::string_view();
}

// One cycle of the questions; an empty answer takes its default. GraphChar
// is set at once from each graph-character answer.
void AskQuestions(WindowKit& kit, std::string_view path_default,
                  Answers* answers, ConfigRecord* record) {
  kit.FillArea(1, 4, kScreenColumns, kScreenRows, kWhite, kBlue);
  const Answers defaults{
      std::string(kDefaultLogName), std::string(kDefaultGraphChar),
      std::string(path_default), std::string(kDefaultAnsiFile)};
  for (const Question& q : kQuestions) {
    std::string& answer = answers->*q.answer;
    if (q.asked_afresh) answer.clear();
    kit.console().Asking(PromptWords(q.prompt));
    ReadField(kit, q.column, q.row, q.length, q.prompt, kFrameStyle, &answer);
    DefaultIfEmpty(&answer, defaults.*q.answer);
    if (q.answer == &Answers::graph_char) {
      record->SetGraphChar(ParseGraphChar(answer));
    }
  }
}

// Cycles until the answer to `question` is Y or y, then stores the answers
// and saves the file. There is no way out without saving.
void AskUntilConfirmedAndSave(WindowKit& kit, FileSystem& files,
                              std::string_view question,
                              std::string_view path_default,
                              ConfigRecord* record) {
  Console& console = kit.console();
  Answers answers;
  for (;;) {
    AskQuestions(kit, path_default, &answers, record);
    console.MoveCursor(22, 24);
    console.ConsoleWrite(question);
    console.Asking(PromptWords(question));
    const uint8_t confirm = console.ReadAnswerChar();
    if (confirm == kYes || confirm == kYesLower) break;
  }
  record->SetLogName(answers.log_name);
  record->SetAnsiPath(answers.path);
  record->SetAnsiFile(answers.file);
  SaveConfig(files, *record);
}

// Rows 5 to 11 and 24 of the change dialog's first screen. An empty stored
// path shows as "Current Directory" and becomes the start directory.
void ShowStoredSettings(Console& console, std::string_view start_directory,
                        ConfigRecord* record) {
  console.ConsoleWrite("Your current Configuration is as follows:");
  console.ConsoleLineEnd();
  console.ConsoleLineEnd();
  console.ConsoleLineEnd();

  auto label = [&console](std::string_view text) {
    console.SetTextColour(kWhite);
    console.ConsoleWrite(text);
    console.SetTextColour(kCyan);
  };
  label("D'Bridge Log name.......... ==> ");
  console.ConsoleWrite(record->LogName());
  console.ConsoleLineEnd();
  label("Modem speed graph character ==> ");
  console.ConsoleWriteNumber(record->GraphChar());
  console.ConsoleLineEnd();
  label("ANSI output path............==> ");
  if (record->AnsiPath().empty()) {
    console.ConsoleWrite("Current Directory");
    record->SetAnsiPath(AnsiPathDefault(start_directory));
  } else {
    console.ConsoleWrite(record->AnsiPath());
  }
  console.ConsoleLineEnd();
  label("ANSI filename...............==> ");
  console.ConsoleWrite(record->AnsiFile());
  console.ConsoleLineEnd();

  console.SetTextColour(kYellow);
  console.MoveCursor(25, 24);
  console.ConsoleWrite(kContinuePrompt);
  console.Asking(PromptWords(kContinuePrompt));
  console.WaitForEnter();
  console.SetTextColour(kWhite);
}

}  // namespace

std::vector<KeyEvent> DeclineChangeKeys() {
  return {KeyEvent::Char(kNo), KeyEvent::Char(ascii::kEnter)};
}

std::vector<KeyEvent> TakeDefaultsKeys() {
  std::vector<KeyEvent> keys;
  for (std::size_t i = 0; i < std::size(kQuestions); ++i) {
    keys.push_back(KeyEvent::Char(ascii::kEnter));
  }
  keys.push_back(KeyEvent::Char(kYes));
  keys.push_back(KeyEvent::Char(ascii::kEnter));
  return keys;
}

void DrawConfigHeader(WindowKit& kit) {
  kit.PutCentred(1, kYellow, kBlue, kConfigBanner);
  kit.PutCentred(2, kYellow, kBlue, kConfigNoticeLine);
  Console& console = kit.console();
  console.SetTextBackground(kBlue);
  console.SetTextColour(kWhite);
  console.MoveCursor(1, 3);
  console.ConsoleWrite(WindowKit::RepeatChar(kScreenColumns, kDoubleLine));
  console.ConsoleLineEnd();
}

void FirstTimeSetup(WindowKit& kit, FileSystem& files,
                    std::string_view start_directory, ConfigRecord* record) {
  DrawConfigHeader(kit);
  AskUntilConfirmedAndSave(kit, files, kFirstTimeQuestion,
                           AnsiPathDefault(start_directory), record);
  kit.console().Asking({});
}

void ChangeConfiguration(WindowKit& kit, FileSystem& files,
                         std::string_view start_directory,
                         ConfigRecord* record) {
  LoadConfig(files, record);
  DrawConfigHeader(kit);
  kit.FillArea(1, 4, kScreenColumns, kScreenRows, kWhite, kBlue);
  ShowStoredSettings(kit.console(), start_directory, record);
  AskUntilConfirmedAndSave(kit, files, kChangeQuestion, record->AnsiPath(),
                           record);
  kit.console().Asking({});
}

}  // namespace trwk
