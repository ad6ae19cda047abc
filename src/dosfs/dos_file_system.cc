#include "dosfs/dos_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dos/dos_error_names.h"
#include "dos/dos_path.h"
#include "dos/dos_pattern.h"
#include "dos/host_names.h"
#include "dosfs/dos_error.h"
#include "dosfs/dos_open.h"
#include "dosfs/dos_resolve.h"
#include "dosfs/failure_words.h"
#include "dosfs/host_files.h"

namespace trwk {

namespace {

class NoEntries : public DirSearch {
 public:
  bool Next(DirEntry*) override { return false; }
};

class ListingSearch : public DirSearch {
 public:
  ListingSearch(std::shared_ptr<const DirListing> listing,
                std::string_view pattern, uint8_t mask)
      : listing_(std::move(listing)), pattern_(pattern), mask_(mask) {}

  bool Next(DirEntry* entry) override {
    constexpr uint8_t kMaskedBits =
        dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;
    while (next_ < listing_->size()) {
      const std::size_t i = next_++;
      const std::string_view host_name = listing_->name(i);
      std::string_view name = host_name;
      if (!IsAscii(name)) {
        dos_name_ = DosNameFromHost(name);
        name = dos_name_;
      }
      if (!pattern_.Matches(name)) continue;
      const uint8_t attr = listing_->Attributes(i);
      if ((attr & kMaskedBits & ~mask_) != 0) continue;
      entry->name.assign(name);
      // A DOS name that does not spell the host name again has lost it.
      if (name.data() != host_name.data() &&
          HostNameFromDos(name) != host_name) {
        entry->host_name.assign(host_name);
      } else {
        entry->host_name.clear();
      }
      if (listing_->MayBeReadOnly(i)) {
        entry->attr = EntryAttr(attr, listing_, i);
      } else {
        entry->attr = attr;
      }
      return true;
    }
    return false;
  }

 private:
  std::shared_ptr<const DirListing> listing_;
  DosPattern pattern_;
  uint8_t mask_;
  std::size_t next_ = 0;
  std::string dos_name_;  // of a host name that is not ASCII
};

// The key of the directory that the first `count` names of `place` lead
// to: the root and the names' DOS forms in upper case, so that every
// spelling of the path finds it.
std::string FollowKey(const HostPlace& place, std::size_t count) {
  std::string key = place.root;
  for (std::size_t i = 0; i < count; ++i) {
    key += '\0';
    const std::string& name = place.names[i];
    for (char c : i < place.host_names ? DosNameFromHost(name) : name) {
      key += DosUpper(c);
    }
  }
  return key;
}

}  // namespace

HostFileSystem::HostFileSystem(const DriveRoots& roots,
                               const std::string& host_current_dir)
    : drives_(roots, host_current_dir) {}

std::string HostFileSystem::CurrentDirectory() {
  return drives_.CurrentDirectoryText();
}

std::unique_ptr<DirSearch> HostFileSystem::FindFirst(
    std::string_view path_pattern, uint8_t attr_mask) {
  // The walk of a drive shows nothing for a long while: whoever wired the
  // hook (a terminal that was resized or resumed meanwhile) gets a turn.
  if (search_hook_) search_hook_();
  std::string_view directory;
  std::string_view pattern;
  SplitSearchText(path_pattern, &directory, &pattern);
  HostPlace place;
  std::shared_ptr<const DirListing> listing;
  if (path_pattern.size() > kMaxSearchText ||
      directory.size() > kMaxSearchDirectory || pattern.empty() ||
      !Locate(SplitDosPath(directory), &place, true) ||
      List(place, &listing) != dos_error::kNone) {
    return std::make_unique<NoEntries>();
  }
  return std::make_unique<ListingSearch>(std::move(listing), pattern,
                                         attr_mask);
}

bool HostFileSystem::Locate(const DosPathText& path, HostPlace* place,
                            bool followed) const {
  if (!drives_.Locate(path, place)) return false;
  if (!followed) return true;
  // The longest way that was followed is taken as the host spells it.
  for (std::size_t count = followed_.empty() ? 0 : place->names.size();
       count > 0; --count) {
    const auto it = followed_.find(FollowKey(*place, count));
    if (it == followed_.end()) continue;
    place->root = it->second;
    place->names.erase(place->names.begin(),
                       place->names.begin() + static_cast<long>(count));
    place->host_names =
        place->host_names > count ? place->host_names - count : 0;
    break;
  }
  return true;
}

void HostFileSystem::Follow(std::string_view path, const DirEntry& entry) {
  if (entry.host_name.empty()) return;
  DosPathText text = SplitDosPath(path);
  HostPlace place;
  if (text.names.empty() || !drives_.Locate(text, &place) ||
      place.names.size() <= place.host_names) {
    return;
  }
  const std::string key = FollowKey(place, place.names.size());
  // The parent, through what was followed before, and the entry in it.
  text.names.pop_back();
  std::string parent;
  if (!Locate(text, &place, true) ||
      ResolveDirectory(place, &parent) != dos_error::kNone) {
    return;
  }
  // Only the way to this directory stays followed: what the walk left
  // behind leads by its DOS names again.
  std::erase_if(followed_, [&key](const auto& way) {
    return !(key.starts_with(way.first) &&
             (key.size() == way.first.size() || key[way.first.size()] == '\0'));
  });
  followed_[key] = JoinHost(parent, entry.host_name);
}

int HostFileSystem::List(const HostPlace& place,
                         std::shared_ptr<const DirListing>* listing) {
  if (!mounts_) {
    mounts_ = std::make_shared<PseudoMounts>(PseudoMounts::FromSystem());
  }
  std::string path = place.HostPath();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (last_listing_ && last_listing_->host_path() == path &&
        last_listing_->StillCurrent()) {
      *listing = last_listing_;
      return dos_error::kNone;
    }
    const int error = DirListing::Read(path, mounts_, listing);
    if (error == 0) {
      last_listing_ = *listing;
      return dos_error::kNone;
    }
    if (attempt > 0 || (error != ENOENT && error != ENOTDIR)) {
      return DosErrorFromErrno(error);
    }
    // Not spelt as on the host: match the names one by one.
    const int dos = ResolveDirectory(place, &path);
    if (dos != dos_error::kNone) return dos;
  }
  return dos_error::kPathNotFound;
}

int HostFileSystem::LocateFile(std::string_view path, bool followed,
                               HostPlace* place, std::string_view* name) const {
  DosPathText text = SplitDosPath(path);
  // A path ending in a separator, or only a drive, names no file.
  if (text.names.empty() || path.back() == '\\' || path.back() == '/') {
    return dos_error::kPathNotFound;
  }
  *name = text.names.back();
  text.names.pop_back();
  if (!Locate(text, place, followed)) return dos_error::kPathNotFound;
  if (*name == "." || *name == "..") return dos_error::kAccessDenied;
  return dos_error::kNone;
}

int HostFileSystem::Create(std::string_view path,
                           std::unique_ptr<DosFile>* file) {
  HostPlace place;
  std::string_view name;
  const int error = LocateFile(path, false, &place, &name);
  if (error != dos_error::kNone) return error;
  last_listing_.reset();
  bool in_place = false;
  const int created = CreateReplacingFile(place, name, file, &in_place);
  if (created != dos_error::kNone) return created;
  if (!in_place && written_in_place_.empty()) return dos_error::kNone;
  // The file is there now (the one rewritten, or the one to be replaced).
  if (const std::string identity = FileIdentity(path); !identity.empty()) {
    if (in_place) {
      written_in_place_.insert(identity);
    } else {
      written_in_place_.erase(identity);
    }
  }
  return dos_error::kNone;
}

bool HostFileSystem::WrittenInPlace(std::string_view path) {
  if (written_in_place_.empty()) return false;
  return written_in_place_.contains(FileIdentity(path));
}

int HostFileSystem::OpenExisting(std::string_view path, FileAccess access,
                                 bool append, std::unique_ptr<DosFile>* file) {
  HostPlace place;
  std::string_view name;
  // Only what is read goes through the directories followed: the log the
  // walk found. What is written never does.
  const int error =
      LocateFile(path, access == FileAccess::kRead, &place, &name);
  if (error != dos_error::kNone) return error;
  return OpenExistingFile(place, name, access, append, file);
}

int HostFileSystem::OpenRead(std::string_view path,
                             std::unique_ptr<DosFile>* file) {
  return OpenExisting(path, FileAccess::kRead, false, file);
}

int HostFileSystem::OpenReadWrite(std::string_view path,
                                  std::unique_ptr<DosFile>* file) {
  return OpenExisting(path, FileAccess::kReadWrite, false, file);
}

int HostFileSystem::OpenAppend(std::string_view path,
                               std::unique_ptr<DosFile>* file) {
  return OpenExisting(path, FileAccess::kWrite, true, file);
}

std::string HostFileSystem::FileIdentity(std::string_view path) {
  const std::string host = HostPath(path);
  if (host.empty()) return {};
  struct stat st {};
  if (stat(host.c_str(), &st) == 0) {
    return "file " + std::to_string(st.st_dev) + ":" +
           std::to_string(st.st_ino);
  }
  // Not there yet: the directory it would be made in, and its name as the
  // DOS side matches it (without regard to the case of a to z).
  const std::size_t slash = host.find_last_of('/');
  const std::string dir =
      slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
  std::string name = host.substr(slash == std::string::npos ? 0 : slash + 1);
  if (stat(dir.c_str(), &st) != 0) return {};
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return "new " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
         "/" + name;
}

std::string HostFileSystem::HostPath(std::string_view path) {
  DosPathText text = SplitDosPath(path);
  std::string_view name;  // looked up in its directory; "" for a directory
  if (!text.names.empty() && text.names.back() != "." &&
      text.names.back() != "..") {
    name = text.names.back();
    text.names.pop_back();
  }
  HostPlace place;
  if (!Locate(text, &place, false)) return "";
  std::string dir;
  if (ResolveDirectory(place, &dir) != dos_error::kNone) dir = place.HostPath();
  if (name.empty()) return dir;
  std::string host_name;
  if (ResolveName(dir, name, &host_name) != dos_error::kNone) {
    host_name = name;
  }
  return JoinHost(dir, host_name);
}

std::string HostFileSystem::DosPathOf(std::string_view host_path) {
  return drives_.DosPathOf(host_path);
}

std::string HostFileSystem::HostErrorWords(int error) {
  return FailureWords(error);
}

std::string HostFileSystem::DriveWords(std::string_view path) {
  const int drive = drives_.DriveOf(SplitDosPath(path));
  if (drive < 0) return {};
  const char letter = static_cast<char>('A' + drive);
  const std::string& root = drives_.root(drive);
  if (root.empty()) {
    return std::string("drive ") + letter + ": is not mapped (set TRWK_DRIVE_" +
           letter + "=DIR)";
  }
  struct stat st {};
  std::string words;
  if (stat(root.c_str(), &st) != 0) {
    words = errno == ENOENT || errno == ENOTDIR
                ? "no such directory"
                : DosErrorWords(DosErrorFromErrno(errno));
  } else if (!S_ISDIR(st.st_mode)) {
    words = "not a directory";
  } else {
    return {};
  }
  const std::string& text =
      drive_texts_[drive].empty() ? root : drive_texts_[drive];
  return std::string("TRWK_DRIVE_") + letter + "=" + text + ": " + words;
}

namespace {

std::unique_ptr<FileSystem> MakeFileSystem(const DriveRoots& roots,
                                           const DriveRoots& texts,
                                           const std::string& host_current_dir,
                                           std::function<void()> search_hook) {
  auto files = std::make_unique<HostFileSystem>(roots, host_current_dir);
  files->set_search_hook(std::move(search_hook));
  files->set_drive_texts(texts);
  return files;
}

}  // namespace

std::unique_ptr<FileSystem> CreateFileSystem(
    const DriveRoots& roots, std::string host_current_dir,
    std::function<void()> search_hook) {
  return MakeFileSystem(roots, {}, host_current_dir, std::move(search_hook));
}

std::unique_ptr<FileSystem> CreateFileSystemFromEnvironment(
    std::function<void()> search_hook) {
  // Empty when the working directory has no path (it was removed): files
  // of the current directory are then taken from it as it is.
  std::string cwd;
  if (char* dir = getcwd(nullptr, 0)) {
    cwd = dir;
    free(dir);
  }
  DriveRoots texts;
  const DriveRoots roots = DriveRootsFromVariables(
      [](const char* name) -> const char* { return std::getenv(name); }, cwd,
      &texts);
  return MakeFileSystem(roots, texts, cwd, std::move(search_hook));
}

}  // namespace trwk
