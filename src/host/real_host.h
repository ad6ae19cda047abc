#ifndef TARNOWICK_HOST_REAL_HOST_H_
#define TARNOWICK_HOST_REAL_HOST_H_

#include <array>
#include <memory>
#include <string>

#include "host/clock.h"
#include "host/file_system.h"
#include "host/terminal.h"
#include "screen/break_flag.h"

namespace trwk {

// The user's terminal: the full-screen presenter when standard input and
// output are terminals; otherwise keys come from standard input (each byte
// one key, CR or LF is Enter), the screen is drawn only when standard output
// is a terminal, and pauses take no time. Installs the signal handling that
// restores the terminal on every way out and turns Ctrl-C into a break.
std::unique_ptr<Terminal> CreateTerminal(BreakFlag& break_flag);

// The DOS drives as the TRWK_DRIVE_<LETTER> variables map them, and the
// process's current directory.
std::unique_ptr<FileSystem> CreateFileSystemFromEnvironment();

// Host directories of the drives A: to Z: (empty: no such drive).
using DriveRoots = std::array<std::string, 26>;

// The DOS services over explicit drive roots and a current directory (an
// absolute host path); tests use this with temporary trees.
std::unique_ptr<FileSystem> CreateFileSystem(const DriveRoots& roots,
                                             std::string host_current_dir);

// Local time from the system clock.
std::unique_ptr<Clock> CreateSystemClock();

}  // namespace trwk

#endif  // TARNOWICK_HOST_REAL_HOST_H_
