#ifndef TARNOWICK_WIN_WIN_HOST_H_
#define TARNOWICK_WIN_WIN_HOST_H_

#include <memory>
#include <string>

#include "ports/file_system.h"
#include "win/win_clock.h"
#include "win/win_terminal.h"

namespace trwk {

// The DOS drives of Windows, with the letters that the TRWK_DRIVE_<LETTER>
// variables map to folders, and the process's current directory.
std::unique_ptr<FileSystem> CreateWindowsFileSystemFromEnvironment();

// The process's current directory as Windows gives it; empty when it
// cannot be had.
std::wstring CurrentWindowsDirectory();

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_HOST_H_
