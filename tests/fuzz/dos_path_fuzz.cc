// DOS path texts and find-first name patterns, as typed answers, TRWK.CFG
// and the search put them together, taken apart and matched.
//
// The input is a path text, then (after the first line feed, if any) a
// host file name to match against the path's name pattern, then (after a
// second line feed, if any) TRWK_DRIVE_<LETTER> settings, one "X=value" a
// line, which map the drives instead of a fixed map.
//
// Properties:
//  - a path's names hold no separators; the directory and pattern of a
//    search text put back together give the text (up to its first NUL,
//    where DOS ends it);
//  - the host directory a path leads to, as the operating system reads it
//    (up to the first NUL byte), never lies above the drive's root;
//  - drive roots from the variables are absolute host paths without ".",
//    ".." or empty parts, and some drive reaches the host's root unless
//    every letter is set;
//  - the name matcher: "*.*" matches every name; a pattern without
//    wildcards or dot matches a name exactly when the name is the pattern
//    (or the pattern and a dot) apart from the case of a to z; every name
//    without wildcards matches itself; upper or lower case in pattern or
//    name changes nothing; and all of it agrees with a model of the DOS
//    rules, field by field.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_path.h"
#include "dos/dos_pattern.h"
#include "dosfs/drive_map.h"
#include "dosfs/host_files.h"
#include "fuzz/fuzz_check.h"

namespace {

using trwk::DosPathText;
using trwk::DosPattern;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = trwk::DosUpper(c);
  return out;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// Drives over host directories that do not exist, so that nothing on this
// machine changes how they are read.
const trwk::DriveMap& FixedDrives() {
  static const trwk::DriveMap* drives = [] {
    trwk::DriveRoots roots;
    roots['C' - 'A'] = "/trwk-fuzz-none/c";
    roots['D' - 'A'] = "/trwk-fuzz-none/d/deep";
    return new trwk::DriveMap(roots, "/trwk-fuzz-none/c/MAIL/DB");
  }();
  return *drives;
}

constexpr char kCurrentDirectory[] = "/trwk-fuzz-none/c/MAIL";

// Drive roots from "X=value" lines, as the variables would set them.
trwk::DriveRoots RootsFromSettings(std::string_view settings) {
  std::vector<std::pair<std::string, std::string>> variables;
  while (!settings.empty()) {
    const std::size_t end = settings.find('\n');
    const std::string_view line = settings.substr(0, end);
    settings.remove_prefix(end == std::string_view::npos ? settings.size()
                                                         : end + 1);
    if (line.size() < 2 || line[1] != '=') continue;
    std::string name = "TRWK_DRIVE_";
    name += line[0];
    // A value is a C string: it ends at a NUL byte.
    const std::string_view value = line.substr(2);
    variables.emplace_back(name,
                           std::string(value.substr(0, value.find('\0'))));
  }
  const trwk::DriveRoots roots = trwk::DriveRootsFromVariables(
      [&variables](const char* name) -> const char* {
        for (const auto& [variable, value] : variables) {
          if (variable == name) return value.c_str();
        }
        return nullptr;
      },
      kCurrentDirectory);

  bool every_letter_set = true;
  bool root_reached = false;
  for (int d = 0; d < 26; ++d) {
    std::string name = "TRWK_DRIVE_";
    name += static_cast<char>('A' + d);
    bool set = false;
    for (const auto& variable : variables) set = set || variable.first == name;
    every_letter_set = every_letter_set && set;
    const std::string& root = roots[static_cast<std::size_t>(d)];
    if (root == "/") root_reached = true;
    if (root.empty()) continue;
    FUZZ_CHECK(root[0] == '/');
    FUZZ_CHECK(root == "/" || root.back() != '/');
    FUZZ_CHECK(root.find("//") == std::string::npos);
    FUZZ_CHECK(root.find("/./") == std::string::npos);
    FUZZ_CHECK(root.find("/../") == std::string::npos);
    FUZZ_CHECK(!EndsWith(root, "/.") && !EndsWith(root, "/.."));
    FUZZ_CHECK(root.find('\0') == std::string::npos);
  }
  FUZZ_CHECK(root_reached || every_letter_set);
  return roots;
}

void CheckPath(std::string_view text, const trwk::DriveMap& drives) {
  const DosPathText path = trwk::SplitDosPath(text);
  FUZZ_CHECK(path.drive == DosPathText::kCurrentDrive ||
             path.drive == DosPathText::kNoDrive ||
             (path.drive >= 0 && path.drive < 26));
  for (std::string_view name : path.names) {
    FUZZ_CHECK(!name.empty());
    for (char c : name) FUZZ_CHECK(!IsSeparator(c) && c != '\0');
  }

  trwk::HostPlace place;
  if (drives.Locate(path, &place)) {
    for (const std::string& name : place.names) {
      FUZZ_CHECK(name != "." && name != "..");
    }
    // What open() and opendir() are handed: the text up to its first NUL.
    const std::string host_path = place.HostPath();
    const std::string seen(host_path.c_str());
    FUZZ_CHECK(seen.compare(0, place.root.size(), place.root) == 0);
    FUZZ_CHECK(seen.size() == place.root.size() ||
               seen[place.root.size()] == '/' || place.root == "/");
    std::size_t start = place.root.size();
    while (start < seen.size()) {
      std::size_t end = seen.find('/', start + 1);
      if (end == std::string::npos) end = seen.size();
      const std::string_view part =
          std::string_view(seen).substr(start, end - start);
      FUZZ_CHECK(part != "/." && part != "/.." && part != "." && part != "..");
      start = end;
    }
  }

  std::string_view directory;
  std::string_view pattern;
  trwk::SplitSearchText(text, &directory, &pattern);
  // Up to the first NUL byte, where DOS ends a path.
  FUZZ_CHECK(std::string(directory) + std::string(pattern) ==
             text.substr(0, text.find('\0')));
  for (char c : pattern) FUZZ_CHECK(!IsSeparator(c));
  // The pattern is all that follows the drive and the last separator.
  if (!pattern.empty() && !directory.empty()) {
    FUZZ_CHECK(IsSeparator(directory.back()) ||
               (directory.size() == 2 && directory[1] == ':'));
  }
}

// One field of a pattern against one field of a name: up to the first "*",
// each pattern character stands for the name's character at the same
// place, "?" for any character or for none once the name has ended; without
// "*" the name may be no longer than the pattern.
bool ModelFieldMatches(std::string_view pattern, std::string_view text) {
  const std::size_t star = pattern.find('*');
  const std::string_view fixed = pattern.substr(0, star);
  if (star == std::string_view::npos && text.size() > pattern.size()) {
    return false;
  }
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    if (fixed[i] == '?') continue;
    if (i >= text.size()) return false;
    if (trwk::DosUpper(fixed[i]) != trwk::DosUpper(text[i])) return false;
  }
  return true;
}

void SplitAtLastDot(std::string_view text, std::string_view* base,
                    std::string_view* ext) {
  const std::size_t dot = text.rfind('.');
  *base = text.substr(0, dot);
  *ext =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

bool ModelMatches(std::string_view pattern, std::string_view name) {
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, &pattern_base, &pattern_ext);
  SplitAtLastDot(name, &name_base, &name_ext);
  return ModelFieldMatches(pattern_base, name_base) &&
         ModelFieldMatches(pattern_ext, name_ext);
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

void CheckPattern(std::string_view pattern, std::string_view name) {
  const DosPattern dos_pattern(pattern);
  const bool matches = dos_pattern.Matches(name);
  FUZZ_CHECK(matches == ModelMatches(pattern, name));
  FUZZ_CHECK(DosPattern("*.*").Matches(name));
  FUZZ_CHECK(dos_pattern.Matches(Upper(name)) == matches);
  FUZZ_CHECK(dos_pattern.Matches(LowerText(name)) == matches);
  FUZZ_CHECK(DosPattern(LowerText(pattern)).Matches(name) == matches);
  if (!HasWildcards(pattern) && pattern.find('.') == std::string_view::npos) {
    const bool same =
        trwk::SameNameIgnoringCase(pattern, name) ||
        trwk::SameNameIgnoringCase(std::string(pattern) + ".", name);
    FUZZ_CHECK(matches == same);
  }
  if (!HasWildcards(name)) FUZZ_CHECK(DosPattern(name).Matches(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  const std::string_view text = input.substr(0, cut);
  std::string_view name = cut == std::string_view::npos ? std::string_view()
                                                        : input.substr(cut + 1);
  const std::size_t settings_cut = name.find('\n');
  if (settings_cut == std::string_view::npos) {
    CheckPath(text, FixedDrives());
  } else {
    const trwk::DriveMap drives(
        RootsFromSettings(name.substr(settings_cut + 1)), kCurrentDirectory);
    // The current directory, as DOS shows it, is a path on its drive.
    const std::string current = drives.CurrentDirectoryText();
    FUZZ_CHECK(current.empty() ||
               (current.size() >= 3 && current.substr(1, 2) == ":\\"));
    name = name.substr(0, settings_cut);
    CheckPath(text, drives);
  }
  std::string_view directory;
  std::string_view pattern;
  trwk::SplitSearchText(text, &directory, &pattern);
  CheckPattern(pattern, name);
  return 0;
}
