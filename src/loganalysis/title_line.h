#ifndef TARNOWICK_LOGANALYSIS_TITLE_LINE_H_
#define TARNOWICK_LOGANALYSIS_TITLE_LINE_H_

#include <string_view>

namespace trwk {

// The program's name and version with a notice behind it: the title of the
// search screen, and (behind six blanks) the first line of DBFreq.log.
inline constexpr std::string_view kTitleLine =
    "-*- Tarnowick -*- v2.01b  Connect speed and file request log scanner";

// 68 characters, so that it is centred from column 6.
static_assert(kTitleLine.size() == 68);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_TITLE_LINE_H_
