#ifndef TARNOWICK_DOSFS_HOST_FILES_H_
#define TARNOWICK_DOSFS_HOST_FILES_H_

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ports/clock.h"
#include "ports/file_system.h"

namespace trwk {

// The DOS drives as the TRWK_DRIVE_<LETTER> variables map them, and the
// process's current directory. `search_hook`, when given, is called at the
// start of every directory search: the walk of a drive shows nothing for a
// long while, and this is where the program may redraw meanwhile.
std::unique_ptr<FileSystem> CreateFileSystemFromEnvironment(
    std::function<void()> search_hook = {});

// Host directories of the drives A: to Z: (empty: no such drive).
using DriveRoots = std::array<std::string, 26>;

// The DOS services over explicit drive roots and a current directory (an
// absolute host path); tests use this with temporary trees.
std::unique_ptr<FileSystem> CreateFileSystem(
    const DriveRoots& roots, std::string host_current_dir,
    std::function<void()> search_hook = {});

// Local time from the system clock.
std::unique_ptr<Clock> CreateSystemClock();

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_HOST_FILES_H_
