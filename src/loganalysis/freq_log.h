#ifndef TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
#define TARNOWICK_LOGANALYSIS_FREQ_LOG_H_

#include <string>
#include <string_view>

#include "host/clock.h"
#include "host/file_system.h"

namespace trwk {

inline constexpr std::string_view kFreqLogName = "DBFreq.log";

// Creates DBFreq.log empty in the current directory and, when `with_header`
// is set, writes its five header lines. False when anything failed.
bool FreqLogStart(FileSystem& files, Clock& clock, bool with_header);

// Appends one record line. Failures end the run with the run-time error
// report.
void FreqLogRecord(FileSystem& files, std::string_view stamp,
                   std::string_view name, std::string_view address,
                   std::string_view requested);

// The text with blanks appended up to 18 characters; never cut.
std::string PadTo18(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_FREQ_LOG_H_
