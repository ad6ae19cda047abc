/*
 * Translates between DOS paths and host paths by comparing lists of names. DriveRootsFromVariables
 * works out the host directory of each letter, and the DriveMap constructor turns such roots and
 * the current directory into fixed state: what lies below each root, and which drive is current.
 * Locate reads that state to turn a parsed DOS path into a HostPlace, whose HostPath gives the
 * host spelling, and DosPathOf goes the opposite way. NormalizeHostDirectory brings both roots and
 * paths to one form first, since prefixes are compared name by name.
 */
#include "dosfs/drive_map.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>

#include "dos/host_names.h"
#include "dosfs/host_path.h"

namespace trwk {

namespace {

// The host's root directory. (Assigned with assign(1, '/'): GCC 12 warns
// wrongly about assigning a one-character literal here.)
void SetToHostRoot(std::string* path) { path->assign(1, '/'); }

// Empty names drop out, so "/srv//mail/" gives {"srv", "mail"} and "/" gives an empty list.
std::vector<std::string> SplitHostPath(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The loop runs one step past the last character, so the end of the path closes the last name as
  // a "/" would.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    if (i > start) names.push_back(path.substr(start, i - start));
    start = i + 1;
  }
  return names;
}

std::string JoinHostPath(const std::vector<std::string>& names) {
  std::string path = "/";
  for (const std::string& name : names) AppendHostName(&path, name);
  return path;
}

// The names of `path` below `root`, or nothing when it lies outside.
std::optional<std::vector<std::string>> NamesBelow(
    const std::vector<std::string>& root,
    const std::vector<std::string>& path) {
  // Whole names are compared, so "/srv/mail" does not hold "/srv/mailbox". The root "/" is an
  // empty list and holds every path; a path equal to the root gives an empty list, not nullopt.
  if (root.size() > path.size()) return std::nullopt;
  for (std::size_t i = 0; i < root.size(); ++i) {
    if (root[i] != path[i]) return std::nullopt;
  }
  return std::vector<std::string>(path.begin() + static_cast<long>(root.size()),
                                  path.end());
}

}  // namespace

std::string HostPlace::HostPath() const {
  std::string path = root;
  // Names before `host_names` are host bytes already and go in unchanged; only the DOS names after
  // them are converted.
  for (std::size_t i = 0; i < names.size(); ++i) {
    AppendHostName(&path,
                   i < host_names ? names[i] : HostNameFromDos(names[i]));
  }
  return path;
}

std::string NormalizeHostDirectory(const std::string& path,
                                   const std::string& current_dir) {
  std::string absolute;
  if (path.empty() || path[0] != '/') {
    absolute = current_dir;
    absolute += '/';
  }
  absolute += path;
  // realpath allocates its result with malloc when given no buffer, so it must be released with
  // free.
  std::unique_ptr<char, decltype(&free)> real(
      realpath(absolute.c_str(), nullptr), &free);
  if (real) return real.get();
  // Without a real path the names are folded as text, with no links resolved: "/a/./b/../c"
  // becomes "/a/c", and ".." at the root stays there.
  std::vector<std::string> names;
  for (const std::string& name : SplitHostPath(absolute)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  return JoinHostPath(names);
}

DriveMap::DriveMap(const DriveRoots& roots,
                   const std::string& host_current_dir) {
  current_known_ = !host_current_dir.empty();
  // An empty current directory comes out as "/" here, so relative roots are then taken from the
  // host's root; `current_known_` remembers the difference.
  const std::string cwd = NormalizeHostDirectory(host_current_dir, "/");
  host_current_names_ = SplitHostPath(cwd);
  std::size_t longest = 0;
  for (int d = 0; d < 26; ++d) {
    if (roots[d].empty()) continue;
    roots_[d] = NormalizeHostDirectory(roots[d], cwd);
    const std::vector<std::string> root_names = SplitHostPath(roots_[d]);
    if (current_known_) {
      current_[d] = NamesBelow(root_names, host_current_names_);
    }
    // The strict comparison keeps the earlier letter on a tie, and the test for no drive yet lets
    // a root of "/" (no names) win at first. With C: at "/" and D: at "/srv/mail", a current
    // directory of "/srv/mail/in" picks C: with 0 names, then D: with 2.
    if (current_[d] && (current_drive_ < 0 || root_names.size() > longest)) {
      current_drive_ = d;
      longest = root_names.size();
    }
  }
}

std::string DriveMap::CurrentDirectoryText() const {
  if (current_drive_ < 0) return {};
  std::string text(1, static_cast<char>('A' + current_drive_));
  text += ":\\";
  // The constructor makes a drive current only when its entry in `current_` is set, so this always
  // has a value.
  const std::vector<std::string>& names = *current_[current_drive_];
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += '\\';
    text += DosNameFromHost(names[i]);
  }
  return text;
}

bool DriveMap::Locate(const DosPathText& path, HostPlace* place) const {
  int drive = path.drive;
  if (drive == DosPathText::kNoDrive) return false;
  if (drive == DosPathText::kCurrentDrive) drive = current_drive_;
  if (drive < 0 && !current_known_) {
    // The working directory is all there is of the current drive: its
    // root, or a way above it, is nowhere.
    if (path.from_root) return false;
    place->root.assign(1, '.');  // (GCC 12 warns wrongly about = ".")
    place->names.clear();
    place->host_names = 0;
    // Here the result of ApplyNames decides; below an absolute root it is dropped and the place
    // counts as found.
    return ApplyNames(path.names, &place->names, &place->host_names);
  }
  if (drive < 0) {
    // No drive holds the current directory: a path without a drive is
    // still taken from it, below the host's root.
    SetToHostRoot(&place->root);
    place->names =
        path.from_root ? std::vector<std::string>{} : host_current_names_;
  } else {
    if (roots_[drive].empty()) return false;
    place->root = roots_[drive];
    if (path.from_root || !current_[drive]) {
      place->names.clear();
    } else {
      place->names = *current_[drive];
    }
  }
  // Set before ApplyNames runs, so that the names of the current directory count as host names and
  // those of the path do not.
  place->host_names = place->names.size();
  ApplyNames(path.names, &place->names, &place->host_names);
  return true;
}

std::string DriveMap::DosPathOf(std::string_view host_path) const {
  if (host_path.empty()) return {};
  // The directory is looked up as the drive roots were (links resolved);
  // the last name is kept as given, so a link is written through.
  const std::size_t slash = host_path.rfind('/');
  // The slash stays in the directory part, so "/a.msg" yields "/" and not an empty, relative path.
  std::string directory(slash == std::string_view::npos
                            ? std::string_view(".")
                            : host_path.substr(0, slash + 1));
  std::string name(slash == std::string_view::npos
                       ? host_path
                       : host_path.substr(slash + 1));
  // These name a directory, not an entry in one, so the whole path goes through the lookup and no
  // last name is left.
  if (name == "." || name == "..") {
    directory = std::string(host_path);
    name.clear();
  }
  std::vector<std::string> names;
  int drive = -1;
  // There is nothing to resolve against, so any ".." stays in the names and the result has no
  // drive letter.
  if (!current_known_ && host_path[0] != '/') {
    for (const std::string& part : SplitHostPath(directory)) {
      if (part != ".") names.push_back(part);
    }
  } else {
    const std::vector<std::string> path = SplitHostPath(
        NormalizeHostDirectory(directory, JoinHostPath(host_current_names_)));
    std::size_t longest = 0;
    for (int d = 0; d < 26; ++d) {
      if (roots_[d].empty()) continue;
      const std::vector<std::string> root = SplitHostPath(roots_[d]);
      std::optional<std::vector<std::string>> below = NamesBelow(root, path);
      if (below && (drive < 0 || root.size() > longest)) {
        drive = d;
        longest = root.size();
        names = std::move(*below);
      }
    }
    if (drive < 0) return {};
  }
  std::string text;
  if (drive >= 0) {
    text = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  }
  // With D: at "/srv/mail", "/srv/mail/in/a.msg" leaves {"in"} below the root; the text is "D:\",
  // then "in" and a backslash, then "a.msg", each name as DosNameFromHost gives it.
  for (const std::string& part : names) {
    text += DosNameFromHost(part);
    text += '\\';
  }
  text += DosNameFromHost(name);
  return text;
}

DriveRoots DriveRootsFromVariables(
    const std::function<const char*(const char*)>& lookup,
    const std::string& current_dir, DriveRoots* texts) {
  DriveRoots roots;
  std::array<bool, 26> set{};
  bool root_mapped = false;
  for (int d = 0; d < 26; ++d) {
    std::string name = "TRWK_DRIVE_";
    name += static_cast<char>('A' + d);
    const char* value = lookup(name.c_str());
    // A variable that is set but empty still counts as set, which keeps the search for a free
    // letter below from taking it.
    set[d] = value != nullptr;
    if (value != nullptr && texts != nullptr) (*texts)[d] = value;
    if (value == nullptr) {
      if (d == 'C' - 'A') SetToHostRoot(&roots[d]);
    } else if (*value != '\0' && (*value == '/' || !current_dir.empty())) {
      // (A relative root needs a working directory to start from.)
      roots[d] = NormalizeHostDirectory(value, current_dir);
    }
    if (roots[d] == "/") root_mapped = true;
  }
  // With only C: set, to "/srv/dos", no root is "/" and Z: gets it; if Z: is set to "/data" as
  // well, Y: does. When all 26 letters are set, none is added.
  if (!root_mapped) {
    for (int d = 25; d >= 0; --d) {
      if (!set[d] && roots[d].empty()) {
        SetToHostRoot(&roots[d]);
        break;
      }
    }
  }
  return roots;
}

}  // namespace trwk
