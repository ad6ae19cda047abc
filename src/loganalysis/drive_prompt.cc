#include <string>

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
constexpr std::size_t kMaxPath = 255;

// The blue screen with the brown box and the title on row 2.
void DrawSearchScreen(WindowKit& kit) {
  kit.FillArea(1, 1, 80, 25, 15, 1);
  kit.DrawBox(1, 1, 80, 3, 6, 0, 4);
  kit.PutCentred(2, 14, 0, kTitleLine);
}

}  // namespace

void DrivePrompt(WindowKit& kit, Clock& clock, std::string_view config_log_name,
                 SpeedCounters* counters, std::string* scan_root,
                 std::string* log_name) {
  DrawSearchScreen(kit);
  counters->fill(0);
  std::string answer;
  kit.PutCentred(6, 3, 1, DateText(clock));
  ReadField(kit, 17, 4, 1, kDrivePromptText, 4, &answer);
  if (answer.empty()) {
    AbortRun(kit, "Invalid Drive!  Program Aborting.", 2,
             {"invalid drive: no drive letter was given"});
  }
  if (answer.size() > kMaxAnswer) answer.resize(kMaxAnswer);

  // Whatever was typed is taken as the drive: a character that names no
  // drive simply gives a walk that finds nothing.
  *scan_root = answer + ":\\";
  if (scan_root->size() > kMaxPath) scan_root->resize(kMaxPath);
  *log_name = config_log_name;

  DrawSearchScreen(kit);
  kit.PutCentred(4, 3, 1, DateText(clock));
}

}  // namespace trwk
