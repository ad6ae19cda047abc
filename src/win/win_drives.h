#ifndef TARNOWICK_WIN_WIN_DRIVES_H_
#define TARNOWICK_WIN_WIN_DRIVES_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trwk {

// What one drive letter stands for.
struct DriveSetting {
  enum class Kind {
    kNative,  // the system's own drive of that letter
    kFolder,  // a folder, set by TRWK_DRIVE_<LETTER>
    kNone,    // set but empty: no such drive
  };
  Kind kind = Kind::kNative;
  std::wstring folder;  // absolute, for kFolder
};
using DriveSettings = std::array<DriveSetting, 26>;

// The settings that the TRWK_DRIVE_<LETTER> variables make, read through
// `lookup` (empty when a variable is not set). A relative folder is taken
// from `current_dir`.
DriveSettings DriveSettingsFromVariables(
    const std::function<std::optional<std::wstring>(const wchar_t*)>& lookup,
    const std::wstring& current_dir);

// Where a DOS path leads on Windows: the drive's folder (or "X:" for a
// native drive) and the names below it. The first `host_names` names are
// the host's own spelling (those of the current directory); the rest came
// from the DOS path, in the UTF-16 of their code page 437 form.
struct WinPlace {
  std::wstring base;
  std::vector<std::wstring> names;
  std::size_t host_names = 0;

  // base\names[0]\...\names[n-1]; base\ for the root.
  std::wstring HostPath() const;
};

// The DOS drives over the system's drives and the mapped folders, and the
// current directory. A folder that holds the process's current directory
// gives its letter as the current drive (the longest such folder wins);
// otherwise the current directory's own drive letter is current. A mapped
// drive that holds the current directory has it as its own; the other
// mapped drives start at their folder. Native drives other than the current
// one start at their root.
class WinDrives {
 public:
  WinDrives(DriveSettings settings, const std::wstring& host_current_dir);

  // «C:\» at a root, «C:\MAIL\DB» below it; empty when no drive holds the
  // current directory (a network path).
  std::string CurrentDirectoryText() const;

  // Where a DOS path leads, taken apart as dos/dos_path.h does (so it
  // ends at its first NUL byte); "." and ".." resolved, never above the
  // drive's root. False when the path names no drive.
  bool Locate(std::string_view dos_path, WinPlace* place) const;

  // The Windows path of a DOS path: Locate's place, as it is spelt.
  bool HostPath(std::string_view dos_path, std::wstring* host) const;

  // The DOS path of a Windows path (a relative one from the current
  // directory), in code page 437: on the mapped folder that holds it (the
  // longest), else on its own native drive. Empty when no drive holds it
  // (a network path outside every folder).
  std::string DosPathOf(const std::wstring& host_path) const;
  // The drive (0 for A:) that a DOS path names, its own or the current
  // one; -1 when there is none.
  int DriveOf(std::string_view dos_path) const;
  const DriveSetting& setting(int drive) const { return settings_[drive]; }

 private:
  std::wstring Base(int drive) const;

  DriveSettings settings_;
  std::wstring host_current_dir_;
  int current_drive_ = -1;
  std::array<std::vector<std::wstring>, 26> current_names_;
};

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_DRIVES_H_
