#include <memory>
#include <string>

#include "base/limits.h"
#include "loganalysis/log_search.h"

namespace trwk {

namespace {

constexpr std::size_t kMaxSearchName = 12;

std::unique_ptr<DirSearch> Find(FileSystem& files, const std::string& path,
                                std::string_view pattern, uint8_t mask) {
  std::string text = path;
  text += pattern;
  if (text.size() > kMaxPathText) text.resize(kMaxPathText);
  return files.FindFirst(text, mask);
}

void CutTo(std::string* text, std::size_t size) {
  if (text->size() > size) text->resize(size);
}

}  // namespace

void SearchDirectory(FileSystem& files, std::string_view log_name,
                     std::string* scan_root, std::string* log_path) {
  // A path that no longer fits in the find's text cannot be searched: cut
  // short, the text would name another directory (and a piece of a name as
  // its pattern), whose entries are not in this one. DOS paths never grow
  // so long; host names can.
  if (scan_root->size() > kMaxPathText) return;

  std::string search_name(log_name);
  search_name += ".log";
  CutTo(&search_name, kMaxSearchName);

  DirEntry entry;
  // Ordinary files only: hidden and system files are not reported under
  // this mask. Every match replaces the one before.
  for (auto found = Find(files, *scan_root, search_name, dos_attr::kArchive);
       found->Next(&entry);) {
    *log_path = *scan_root + entry.name;
    CutTo(log_path, kMaxPath);
  }

  // Once the path alone fills the find's text, every directory below would
  // hand the find the very same text again, without end; so the walk goes
  // no deeper there.
  const bool can_descend = scan_root->size() < kMaxPathText;
  const std::size_t length = scan_root->size();
  for (auto found = Find(files, *scan_root, "*.*", dos_attr::kDirectory);
       found->Next(&entry);) {
    if ((entry.attr & dos_attr::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    if (!can_descend) continue;
    *scan_root += entry.name;
    *scan_root += '\\';
    CutTo(scan_root, kMaxPath);
    SearchDirectory(files, log_name, scan_root, log_path);
    scan_root->resize(length);
  }
}

}  // namespace trwk
