#ifndef TARNOWICK_BASE_LIMITS_H_
#define TARNOWICK_BASE_LIMITS_H_

#include <cstddef>

namespace trwk {

// The longest path text that the DOS file services take (the text handed to
// a find, the name of a file created); longer texts are cut to it.
inline constexpr std::size_t kMaxPathText = 79;

// The longest path the program keeps (start directory, scan root, log path).
inline constexpr std::size_t kMaxPath = 255;

}  // namespace trwk

#endif  // TARNOWICK_BASE_LIMITS_H_
