/*
 * Takes DOS path texts apart and puts them together purely as text, without touching a disk.
 * SplitDosPath yields a drive, a root flag and raw names, and ApplyNames then walks such names
 * from a base list, resolving "." and "..". SplitSearchText and FullDosPath work on the text
 * directly. The split results are views into the caller's text, which must outlive them.
 */
#include "dos/dos_path.h"

#include <algorithm>

namespace trwk {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// DOS reads a path up to its first NUL byte (it takes ASCIIZ texts).
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// The length of a leading "X:", 0 when there is none.
std::size_t DrivePrefix(std::string_view text) {
  // Any character before the colon counts: "1:X" also gives 2, and SplitDosPath then reports
  // kNoDrive for it.
  return text.size() >= 2 && text[1] == ':' ? 2 : 0;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string Join(std::string base, std::string_view name) {
  if (name.empty()) return base;
  if (base.empty() || base.back() != '\\') base += '\\';
  return base.append(name);
}

}  // namespace

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

DosPathText SplitDosPath(std::string_view text) {
  text = UpToNul(text);
  DosPathText path;
  if (DrivePrefix(text) != 0) {
    const char letter = text[0];
    // Setting bit 0x20 makes a capital small, so 'C' and 'c' both give 2.
    path.drive =
        IsDriveLetter(letter) ? (letter | 0x20) - 'a' : DosPathText::kNoDrive;
    text.remove_prefix(2);
  }
  path.from_root = !text.empty() && IsSeparator(text.front());
  std::size_t start = 0;
  // Runs one step past the end so that a last name without a separator behind it is stored too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsSeparator(text[i])) continue;
    if (i > start) path.names.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return path;
}

bool ApplyNames(const std::vector<std::string_view>& names,
                std::vector<std::string>* base, std::size_t* kept) {
  bool within = true;
  for (std::string_view name : names) {
    if (name == ".") continue;
    if (name == "..") {
      if (base->empty()) {
        within = false;
      } else {
        base->pop_back();
        // From base {MAIL, LOG} with *kept 2, the names "..", "NEW" give {MAIL, NEW} and *kept 1:
        // the pop lowers it, and the later push must not raise it again.
        if (kept != nullptr && *kept > base->size()) *kept = base->size();
      }
      continue;
    }
    base->emplace_back(name);
  }
  return within;
}

void SplitSearchText(std::string_view text, std::string_view* directory,
                     std::string_view* pattern) {
  text = UpToNul(text);
  std::size_t cut = DrivePrefix(text);
  for (std::size_t i = cut; i < text.size(); ++i) {
    if (IsSeparator(text[i])) cut = i + 1;
  }
  *directory = text.substr(0, cut);
  *pattern = text.substr(cut);
}

std::string FullDosPath(std::string_view path,
                        std::string_view current_directory) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  const std::string current(current_directory);
  if (DrivePrefix(text) != 0) {
    text[0] = Upper(text[0]);
    if (text.size() >= 3 && text[2] == '\\') return text;
    // "X:NAME" goes from X:'s current directory: the current directory on
    // its own drive, the root elsewhere.
    const bool own_drive = !current.empty() && Upper(current[0]) == text[0];
    // With "C:\MAIL" current, "C:A.CFG" becomes "C:\MAIL\A.CFG"; with "D:\MAIL" current it becomes
    // "C:\A.CFG".
    return Join(own_drive ? current : text.substr(0, 2) + "\\",
                std::string_view(text).substr(2));
  }
  if (!text.empty() && text[0] == '\\') return current.substr(0, 2) + text;
  return Join(current, text);
}

}  // namespace trwk
