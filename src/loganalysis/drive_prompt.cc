#include <string>

#include "base/colours.h"
#include "base/exit_codes.h"
#include "base/limits.h"
#include "base/text_screen.h"
#include "loganalysis/date_time_text.h"
#include "loganalysis/log_search.h"
#include "loganalysis/title_line.h"
#include "screen/abort_box.h"
#include "screen/field_editor.h"

namespace trwk {

namespace {

constexpr std::string_view kDrivePromptText =
    "Drive to search in for Dbridge log (C,D...) ==> ";
constexpr std::size_t kMaxAnswer = 80;
// The prompt in words, for the line of a run whose input ended there.
constexpr std::string_view kDriveQuestion =
    "Drive to search in for Dbridge log (C,D...)";

// The blue screen with the brown box and the title on row 2.
void DrawSearchScreen(WindowKit& kit) {
  kit.FillArea(1, 1, kScreenColumns, kScreenRows, kWhite, kBlue);
  kit.DrawBox(1, 1, kScreenColumns, 3, kBrown, kBlack, kBorderDoubleHorizontal);
  kit.PutCentred(2, kYellow, kBlack, kTitleLine);
}

}  // namespace

LogSearch DrivePrompt(WindowKit& kit, Clock& clock,
                      std::string_view config_log_name) {
  DrawSearchScreen(kit);
  std::string answer;
  kit.PutCentred(6, kCyan, kBlue, DateText(clock));
  kit.console().Asking(kDriveQuestion);
  ReadField(kit, 17, 4, 1, kDrivePromptText, kBorderDoubleHorizontal, &answer);
  kit.console().Asking({});
  if (answer.empty()) {
    AbortRun(kit, "Invalid Drive!  Program Aborting.", kExitInvalidDrive,
             {"invalid drive: no drive letter was given"});
  }
  if (answer.size() > kMaxAnswer) answer.resize(kMaxAnswer);

  // Whatever was typed is taken as the drive: a character that names no
  // drive simply gives a walk that finds nothing.
  LogSearch search{.scan_root = answer + ":\\",
                   .log_name = std::string(config_log_name)};
  if (search.scan_root.size() > kMaxPath) search.scan_root.resize(kMaxPath);

  DrawSearchScreen(kit);
  kit.PutCentred(4, kCyan, kBlue, DateText(clock));
  return search;
}

}  // namespace trwk
