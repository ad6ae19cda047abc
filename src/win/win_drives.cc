/*
 * Translates between DOS paths and Windows paths for 26 drive letters, each the system's own
 * drive, a mapped folder or absent. DriveSettingsFromVariables makes the table, and the WinDrives
 * constructor then places the current directory in it by setting current_drive_ and
 * current_names_, which the other methods only read. Locate takes a DOS path to a WinPlace, from
 * which HostPath builds the Windows path; DosPathOf goes the other way and picks its folder by the
 * constructor's rule.
 */
#include "win/win_drives.h"

#include <cwctype>
#include <utility>

#include "dos/dos_path.h"
#include "win/win_text.h"

namespace trwk {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

int DriveIndex(wchar_t c) {
  const wint_t upper = std::towupper(static_cast<wint_t>(c));
  return upper >= L'A' && upper <= L'Z' ? static_cast<int>(upper - L'A') : -1;
}

bool HasDrive(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' && DriveIndex(path[0]) >= 0;
}

// The names of a path, "." and ".." resolved onto `names`.
void AppendNames(std::wstring_view path, std::vector<std::wstring>* names) {
  // With nothing left to pop, ".." is dropped, so no path climbs above its start: \A\.\B\..\C
  // gives A, C. A drive such as "C:" counts as a name here, so callers that do not want it cut it
  // off first.
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    std::size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring_view name = path.substr(i, end - i);
    if (name == L"..") {
      if (!names->empty()) names->pop_back();
    } else if (!name.empty() && name != L".") {
      names->emplace_back(name);
    }
    i = end;
  }
}

// `path` below `folder` (both absolute), compared without regard to case:
// the names below it, or nothing.
std::optional<std::vector<std::wstring>> NamesBelow(
    const std::wstring& path, const std::wstring& folder) {
  // The drive or server is compared as an ordinary first name: C:\Work\DB below c:\work gives DB.
  // A path equal to the folder gives an empty list, which is a match, unlike nullopt.
  std::vector<std::wstring> path_names;
  std::vector<std::wstring> folder_names;
  AppendNames(path, &path_names);
  AppendNames(folder, &folder_names);
  if (folder_names.size() > path_names.size()) return std::nullopt;
  for (std::size_t i = 0; i < folder_names.size(); ++i) {
    const std::wstring& a = folder_names[i];
    const std::wstring& b = path_names[i];
    if (a.size() != b.size()) return std::nullopt;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (std::towupper(static_cast<wint_t>(a[k])) !=
          std::towupper(static_cast<wint_t>(b[k]))) {
        return std::nullopt;
      }
    }
  }
  // A path on a drive is not below a network folder, nor the other way.
  if (HasDrive(path) != HasDrive(folder)) return std::nullopt;
  return std::vector<std::wstring>(path_names.begin() + folder_names.size(),
                                   path_names.end());
}

// With D:\bbs current, \mail becomes D:\mail and mail becomes D:\bbs\mail. Two leading separators
// must be tested before one, or a network path would get a drive put before it.
std::wstring Absolute(const std::wstring& path,
                      const std::wstring& current_dir) {
  if (HasDrive(path) && path.size() > 2 && IsSeparator(path[2])) return path;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return path;  // a network path
  }
  if (!path.empty() && IsSeparator(path[0])) {
    return current_dir.substr(0, HasDrive(current_dir) ? 2 : 0) + path;
  }
  return current_dir + L"\\" + path;
}

}  // namespace

DriveSettings DriveSettingsFromVariables(
    const std::function<std::optional<std::wstring>(const wchar_t*)>& lookup,
    const std::wstring& current_dir) {
  DriveSettings settings;
  std::wstring name = L"TRWK_DRIVE_A";
  for (int i = 0; i < 26; ++i) {
    // Only the last letter changes: i = 2 asks for TRWK_DRIVE_C. An unset variable leaves the
    // default, kNative.
    name.back() = static_cast<wchar_t>(L'A' + i);
    const std::optional<std::wstring> value = lookup(name.c_str());
    if (!value) continue;
    if (value->empty()) {
      settings[i].kind = DriveSetting::Kind::kNone;
    } else {
      settings[i].kind = DriveSetting::Kind::kFolder;
      settings[i].folder = Absolute(*value, current_dir);
    }
  }
  return settings;
}

WinDrives::WinDrives(DriveSettings settings,
                     const std::wstring& host_current_dir)
    : settings_(std::move(settings)), host_current_dir_(host_current_dir) {
  std::size_t longest = 0;
  for (int i = 0; i < 26; ++i) {
    if (settings_[i].kind != DriveSetting::Kind::kFolder) continue;
    std::optional<std::vector<std::wstring>> below =
        NamesBelow(host_current_dir, settings_[i].folder);
    if (!below) continue;
    std::vector<std::wstring> folder_names;
    AppendNames(settings_[i].folder, &folder_names);
    // More names mean a deeper folder. With F: as C:\bbs, G: as C:\bbs\mail and C:\bbs\mail\in
    // current, G: wins with 3 + 1 over 2 + 1; on a tie the earlier letter stays.
    if (current_drive_ < 0 || folder_names.size() + 1 > longest) {
      longest = folder_names.size() + 1;
      current_drive_ = i;
    }
    // Set for each folder that holds the directory, not just the winner: in that example F: gets
    // mail, in and G: gets in.
    current_names_[i] = std::move(*below);
  }
  if (current_drive_ >= 0 || !HasDrive(host_current_dir)) return;
  const int own = DriveIndex(host_current_dir[0]);
  // A letter that is mapped or switched off no longer means the system's drive, so current_drive_
  // stays -1.
  if (settings_[own].kind != DriveSetting::Kind::kNative) return;
  current_drive_ = own;
  current_names_[own].clear();
  AppendNames(std::wstring_view(host_current_dir).substr(2),
              &current_names_[own]);
}

std::wstring WinDrives::Base(int drive) const {
  if (settings_[drive].kind == DriveSetting::Kind::kFolder) {
    std::wstring base = settings_[drive].folder;
    while (!base.empty() && IsSeparator(base.back())) base.pop_back();
    return base;
  }
  return std::wstring(1, static_cast<wchar_t>(L'A' + drive)) + L":";
}

std::string WinDrives::CurrentDirectoryText() const {
  if (current_drive_ < 0) return "";
  std::wstring text(1, static_cast<wchar_t>(L'A' + current_drive_));
  text += L":";
  for (const std::wstring& name : current_names_[current_drive_]) {
    text += L"\\" + name;
  }
  if (current_names_[current_drive_].empty()) text += L"\\";
  return Cp437FromWide(text);
}

std::wstring WinPlace::HostPath() const {
  std::wstring host = base;
  for (const std::wstring& name : names) host += L"\\" + name;
  // Without it a root would read C:, which Windows takes as the current directory on that drive.
  if (names.empty()) host += L"\\";
  return host;
}

int WinDrives::DriveOf(std::string_view dos_path) const {
  // A drive set to kNone still gives its number here; Locate is what refuses it.
  const DosPathText path = SplitDosPath(dos_path);
  return path.drive == DosPathText::kCurrentDrive ? current_drive_ : path.drive;
}

bool WinDrives::Locate(std::string_view dos_path, WinPlace* place) const {
  const DosPathText path = SplitDosPath(dos_path);
  const int drive =
      path.drive == DosPathText::kCurrentDrive ? current_drive_ : path.drive;
  if (drive < 0 || settings_[drive].kind == DriveSetting::Kind::kNone) {
    return false;
  }
  place->base = Base(drive);
  place->names.clear();
  if (!path.from_root) place->names = current_names_[drive];
  // The names of the current directory stand for themselves; the DOS names
  // are resolved among placeholders for them, then spelt.
  std::vector<std::string> names(place->names.size());
  // The placeholders are empty strings, which keeps the host's spelling out of code page 437.
  // ApplyNames leaves in host_names how many of them remain: from mail\in, the path ..\DB leaves
  // 1, giving mail, DB.
  place->host_names = names.size();
  ApplyNames(path.names, &names, &place->host_names);
  place->names.resize(place->host_names);
  for (std::size_t i = place->host_names; i < names.size(); ++i) {
    place->names.push_back(WideFromCp437(names[i]));
  }
  return true;
}

bool WinDrives::HostPath(std::string_view dos_path, std::wstring* host) const {
  WinPlace place;
  if (!Locate(dos_path, &place)) return false;
  *host = place.HostPath();
  return true;
}

std::string WinDrives::DosPathOf(const std::wstring& host_path) const {
  if (host_path.empty()) return "";
  const std::wstring path = Absolute(host_path, host_current_dir_);
  int drive = -1;
  std::size_t longest = 0;
  std::vector<std::wstring> names;
  for (int i = 0; i < 26; ++i) {
    if (settings_[i].kind != DriveSetting::Kind::kFolder) continue;
    std::optional<std::vector<std::wstring>> below =
        NamesBelow(path, settings_[i].folder);
    if (!below) continue;
    std::vector<std::wstring> folder_names;
    AppendNames(settings_[i].folder, &folder_names);
    // The deepest folder wins as in the constructor, so the current directory comes out on the
    // current drive.
    if (drive < 0 || folder_names.size() + 1 > longest) {
      longest = folder_names.size() + 1;
      drive = i;
      names = std::move(*below);
    }
  }
  // Mapped folders go first: a path on C: that F: holds gets F:, even when C: itself is native.
  if (drive < 0 && HasDrive(path)) {
    const int own = DriveIndex(path[0]);
    if (settings_[own].kind == DriveSetting::Kind::kNative) {
      drive = own;
      AppendNames(std::wstring_view(path).substr(2), &names);
    }
  }
  if (drive < 0) return "";
  std::wstring text(1, static_cast<wchar_t>(L'A' + drive));
  text += L":";
  for (const std::wstring& name : names) text += L"\\" + name;
  if (names.empty()) text += L"\\";
  return Cp437FromWide(text);
}

}  // namespace trwk
