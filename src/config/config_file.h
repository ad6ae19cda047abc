#ifndef TARNOWICK_CONFIG_CONFIG_FILE_H_
#define TARNOWICK_CONFIG_CONFIG_FILE_H_

#include <string_view>

#include "config/config_record.h"
#include "ports/file_system.h"

namespace trwk {

inline constexpr std::string_view kConfigFileName = "TRWK.CFG";
// What a user does with a TRWK.CFG that cannot be the record.
inline constexpr std::string_view kStartOverWords =
    "remove it to answer the first-run questions again";

// True when a search for `name` in the current directory with the archive
// mask reports an entry (hidden and system files and directories do not
// count).
bool ConfigFileExists(FileSystem& files, std::string_view name);

// Reads the first 45-byte record of TRWK.CFG (opened for reading and
// writing). Failures end the run with the run-time error report.
void LoadConfig(FileSystem& files, ConfigRecord* record);

// Writes TRWK.CFG as exactly one record. Failures end the run with the
// run-time error report; the old file is then left whole. A TRWK.CFG that
// is a directory is named as such in the failure, with the way to start
// over.
void SaveConfig(FileSystem& files, const ConfigRecord& record);

}  // namespace trwk

#endif  // TARNOWICK_CONFIG_CONFIG_FILE_H_
