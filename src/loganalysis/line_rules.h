#ifndef TARNOWICK_LOGANALYSIS_LINE_RULES_H_
#define TARNOWICK_LOGANALYSIS_LINE_RULES_H_

#include <cstdint>
#include <string_view>

#include "loganalysis/speed_counters.h"

namespace trwk {

// Where the rules hand each file request they meet.
class FileRequestSink {
 public:
  virtual ~FileRequestSink() = default;
  virtual void FileRequested(const CurrentCall& call,
                             std::string_view requested) = 0;
};

// Applies the six line rules, in order, to one log line of at most 80
// characters: the end of a call, the EMSI and YOOHOO caller lines, the
// mailer's address line, the file request and the connect speed.
void ApplyLineRules(std::string_view line, CurrentCall* call,
                    SpeedCounters* counters, FileRequestSink& requests);

// The whole text read as a number the way the old runtime's Val did:
// leading blanks, an optional sign, then "$" and hexadecimal digits or
// decimal digits, and nothing after them. Anything else gives 0.
int64_t SpeedTextValue(std::string_view text);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LINE_RULES_H_
