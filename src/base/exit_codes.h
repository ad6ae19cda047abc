#ifndef TARNOWICK_BASE_EXIT_CODES_H_
#define TARNOWICK_BASE_EXIT_CODES_H_

namespace trwk {

// The program's exit codes. A run that ends with the run-time error report
// exits with the error number instead.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitLogNotFound = 1;     // "Can't find log ..."
inline constexpr int kExitInvalidDrive = 2;    // "Invalid Drive!"
inline constexpr int kExitNoConnects = 4;      // "No connects found!"
inline constexpr int kExitBreak = 255;         // Ctrl-Break or Ctrl-C
inline constexpr int kExitInternalFault = 70;  // EX_SOFTWARE: our own fault

// Codes outside those a run ends with: nothing was touched.
inline constexpr int kExitUsage = 64;          // EX_USAGE: a bad command line
inline constexpr int kExitTerminalUnfit = 69;  // EX_UNAVAILABLE: the terminal
                                               // cannot show the screen

}  // namespace trwk

#endif  // TARNOWICK_BASE_EXIT_CODES_H_
