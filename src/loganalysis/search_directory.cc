#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/limits.h"
#include "dos/dos_path.h"
#include "loganalysis/log_search.h"

namespace trwk {

namespace {

constexpr std::size_t kMaxSearchName = 12;

// How many entries of one directory the walk goes through between two
// looks at a pending break; each directory's search is looked at too.
constexpr int kEntriesPerBreakCheck = 1024;

// Looks at a pending break between pieces of the walk.
class BreakChecks {
 public:
  explicit BreakChecks(const std::function<void()>& check) : check_(check) {}
  void Now() {
    if (check_) check_();
    entries_ = 0;
  }
  void AfterEntry() {
    if (++entries_ >= kEntriesPerBreakCheck) Now();
  }

 private:
  const std::function<void()>& check_;
  int entries_ = 0;
};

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

// Whether a search's error means its directory is there but could not be
// read. Not there (gone since its parent was listed, or a drive whose
// directory is missing) is no directory to read; that is said elsewhere.
bool Unreadable(int error) {
  return error != dos_error::kNone && error != dos_error::kFileNotFound &&
         error != dos_error::kPathNotFound;
}

// Notes the directory `dir` (ending in "\") as one the walk could not read.
void NoteUnread(FileSystem& files, const std::string& dir, int error,
                FoundLog* log) {
  constexpr std::size_t kRootLength = 3;  // «C:\»
  std::string path = dir;
  if (path.size() > kRootLength && path.back() == '\\') path.pop_back();
  std::string host = files.HostPath(path);
  log->unread.push_back({std::move(path), std::move(host), error});
}

// Why the root the drive prompt's answer made names no drive, in the words
// --drive refuses such an answer with; empty for a letter.
std::string NotADriveWords(std::string_view scan_root) {
  constexpr std::string_view kRootEnd = ":\\";
  std::string_view answer = scan_root;
  if (answer.ends_with(kRootEnd)) answer.remove_suffix(kRootEnd.size());
  const char c = answer.size() == 1 ? answer[0] : '\0';
  if (IsDriveLetter(c)) return {};
  return "'" + Cp437HighToUtf8(answer) + "' is not a drive letter";
}

// A directory on the walk's way whose DOS name loses its host name: the
// walk follows it by the entry it listed (FileSystem::Follow).
struct Followed {
  std::string path;
  DirEntry entry;
};

// Where the walk is, and the way to the log it found last.
struct WalkWays {
  std::vector<Followed> current;
  std::vector<Followed> to_log;
};

// Searches `dir` (ending in "\") and all below it for `search_name`,
// setting `log->path` to every match (the last wins) and keeping each in
// `log->met`. `dir` is the walk's
// own text, extended for each directory below and cut back after it.
void Walk(FileSystem& files, std::string_view search_name, std::string* dir,
          FoundLog* log, WalkWays* ways, BreakChecks& breaks) {
  // A path that no longer fits in the find's text cannot be searched: cut
  // short, the text would name another directory (and a piece of a name as
  // its pattern), whose entries are not in this one. DOS paths never grow
  // so long; host names can.
  if (dir->size() > kMaxPathText) return;

  DirEntry entry;
  breaks.Now();
  // Ordinary files only: hidden and system files are not reported under
  // this mask. Every match replaces the one before.
  const auto logs = Find(files, *dir, search_name, dos_attr::kArchive);
  // An unreadable directory is noted at this first of its two searches.
  if (Unreadable(logs->Error())) NoteUnread(files, *dir, logs->Error(), log);
  while (logs->Next(&entry)) {
    breaks.AfterEntry();
    log->path = *dir + entry.name;
    CutTo(&log->path, kMaxPath);
    log->met.push_back(log->path);
    log->met_host.push_back(files.HostPath(log->path));
    ways->to_log = ways->current;
  }

  // Once the path alone fills the find's text, every directory below would
  // hand the find the very same text again, without end; so the walk goes
  // no deeper there.
  const bool can_descend = dir->size() < kMaxPathText;
  const std::size_t length = dir->size();
  breaks.Now();
  for (auto found = Find(files, *dir, "*.*", dos_attr::kDirectory);
       found->Next(&entry);) {
    breaks.AfterEntry();
    if ((entry.attr & dos_attr::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    if (!can_descend) continue;
    *dir += entry.name;
    const bool followed = !entry.host_name.empty();
    if (followed) {
      files.Follow(*dir, entry);
      ways->current.push_back({*dir, entry});
    }
    *dir += '\\';
    CutTo(dir, kMaxPath);
    Walk(files, search_name, dir, log, ways, breaks);
    dir->resize(length);
    if (followed) ways->current.pop_back();
  }
}

}  // namespace

FoundLog SearchDirectory(FileSystem& files, const LogSearch& search,
                         const std::function<void()>& check_break) {
  std::string search_name = search.log_name + ".log";
  CutTo(&search_name, kMaxSearchName);
  std::string dir = search.scan_root;
  FoundLog log;
  BreakChecks breaks(check_break);
  WalkWays ways;
  Walk(files, search_name, &dir, &log, &ways, breaks);
  // The log is read by its path: the directories on the way to it lead
  // there again, whichever namesakes the walk entered after it.
  for (const Followed& way : ways.to_log) files.Follow(way.path, way.entry);
  if (!log.found()) {
    // The log's name from TRWK.CFG in UTF-8, as the rest of the line.
    log.missing = {
        "can't find " + Cp437HighToUtf8(search.log_name) + ".log on drive",
        search.scan_root, dos_error::kNone, NotADriveWords(search.scan_root)};
  }
  return log;
}

}  // namespace trwk
