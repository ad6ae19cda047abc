#ifndef TARNOWICK_LOGANALYSIS_LINE_RULES_H_
#define TARNOWICK_LOGANALYSIS_LINE_RULES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/val_text.h"
#include "loganalysis/line_marks.h"
#include "loganalysis/speed_counters.h"

namespace trwk {

// Where the rules hand each file request they meet.
class FileRequestSink {
 public:
  virtual ~FileRequestSink() = default;
  virtual void FileRequested(const CurrentCall& call,
                             std::string_view requested) = 0;
};

// Where a modem's speed stands: from index 31 (column 32), 17 columns.
inline constexpr std::size_t kSpeedIndex = 31;
inline constexpr std::size_t kSpeedColumns = 17;

// Applies the six line rules, in order, to one log line of at most 80
// characters: the end of a call, the EMSI and YOOHOO caller lines, the
// mailer's address line, the file request and the connect speed.
void ApplyLineRules(std::string_view line, CurrentCall* call,
                    SpeedCounters* counters, FileRequestSink& requests);

// The same, with the columns where one of kOpenings begins in the line
// already known (they may include the last column, whose pair ends past
// the line's kept characters).
void ApplyLineRulesFully(std::string_view line, ColumnMask openings,
                         CurrentCall* call, SpeedCounters* counters,
                         FileRequestSink& requests);
inline void ApplyLineRules(std::string_view line, ColumnMask openings,
                           CurrentCall* call, SpeedCounters* counters,
                           FileRequestSink& requests) {
  if (openings.empty()) {
    // Without a tag or "CONNECT" only a number in the speed columns 32 to
    // 48 can count, and on most lines none begins there.
    const std::size_t end =
        std::min<std::size_t>(line.size(), kSpeedIndex + kSpeedColumns);
    std::size_t i = kSpeedIndex;
    while (i < end && line[i] == ' ') ++i;
    if (i >= end || !MayBeginValText(line[i])) return;
  }
  ApplyLineRulesFully(line, openings, call, counters, requests);
}

// The whole text read as a number the way the old runtime's Val did:
// leading blanks, an optional sign, then "$" and hexadecimal digits or
// decimal digits, and nothing after them. Anything else gives 0.
int64_t SpeedTextValue(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LINE_RULES_H_
