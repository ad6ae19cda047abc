#ifndef TARNOWICK_WIN_WIN_FILE_SYSTEM_H_
#define TARNOWICK_WIN_WIN_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>

#include "ports/file_system.h"
#include "win/win_drives.h"

namespace trwk {

// The DOS attribute byte of an entry from its Windows attributes, which
// keep the DOS bits where DOS had them. A directory that is a reparse point
// (a junction or a link) counts as a system entry, so a walk never follows
// one into a loop.
uint8_t DosAttributes(unsigned long windows_attributes);

// The DOS file services over the Windows file system, with the drives that
// `drives` makes.
std::unique_ptr<FileSystem> CreateWindowsFileSystem(WinDrives drives);

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_FILE_SYSTEM_H_
