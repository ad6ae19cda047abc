#ifndef TARNOWICK_CONFIG_DIALOGS_H_
#define TARNOWICK_CONFIG_DIALOGS_H_

#include <string_view>
#include <vector>

#include "base/key_event.h"
#include "config/config_record.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// The first run's dialog: asks for the four settings until confirmed, fills
// `record` and saves TRWK.CFG. The path default is `start_directory` when
// the record holds it whole, else an empty path (the current directory).
void FirstTimeSetup(WindowKit& kit, FileSystem& files,
                    std::string_view start_directory, ConfigRecord* record);

// Loads TRWK.CFG into `record`, shows it, asks for new settings until
// confirmed, and saves TRWK.CFG.
void ChangeConfiguration(WindowKit& kit, FileSystem& files,
                         std::string_view start_directory,
                         ConfigRecord* record);

// Keys that take the dialogs' defaults, typed ahead where the user is not
// to be asked. DeclineChangeKeys answers the change question with its
// default, No. TakeDefaultsKeys answers each of FirstTimeSetup's questions
// with Enter (its default) and confirms the answers with Yes.
std::vector<KeyEvent> DeclineChangeKeys();
std::vector<KeyEvent> TakeDefaultsKeys();

// The 82-character notice line under the configuration banner (PutCentred
// shows its first 80 characters).
extern const std::string_view kConfigNoticeLine;
// The 80-character banner of the configuration screens.
extern const std::string_view kConfigBanner;

// The header of the configuration screens, drawn first by both dialogs and
// by the run's change question: the banner on row 1, the notice on row 2, a
// double line on row 3; leaves the console in white on blue at (1,5).
void DrawConfigHeader(WindowKit& kit);

}  // namespace trwk

#endif  // TARNOWICK_CONFIG_DIALOGS_H_
