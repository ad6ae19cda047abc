#ifndef TARNOWICK_TESTS_SUPPORT_LINE_RULES_MODEL_H_
#define TARNOWICK_TESTS_SUPPORT_LINE_RULES_MODEL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loganalysis/speed_counters.h"

namespace trwk::testing {

// A file request as the rules hand it on: the call it belongs to and what
// is left of its line.
struct ModelRequest {
  CurrentCall call;
  std::string text;
  friend bool operator==(const ModelRequest&, const ModelRequest&) = default;
};

// The old runtime's Val: blanks, a sign, "$" and hex digits or decimal
// digits, all of the text; 0 otherwise. Values far beyond any speed are held
// at a bound, which none of the speeds reaches.
int64_t ModelVal(std::string_view text);

// The six line rules read literally, in columns counted from 1, with one
// plain search per tag: the yardstick for the single pass the program makes.
void ModelLineRules(std::string line, CurrentCall* call,
                    SpeedCounters* counters,
                    std::vector<ModelRequest>* requests);

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_LINE_RULES_MODEL_H_
