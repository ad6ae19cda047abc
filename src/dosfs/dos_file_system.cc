#include "dosfs/dos_file_system.h"

#include <fcntl.h>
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
#include "dosfs/held_directory.h"
#include "dosfs/host_files.h"
#include "dosfs/host_path.h"
#include "dosfs/host_user.h"

namespace trwk {

namespace {

class NoEntries : public DirSearch {
 public:
  explicit NoEntries(int error = dos_error::kNone) : error_(error) {}
  bool Next(DirEntry*) override { return false; }
  int Error() const override { return error_; }

 private:
  int error_;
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
      // A DOS name that does not spell the host name again has lost it;
      // one with kNoDosForm in it may stand for others as well (a name
      // spelt with ■ itself among them).
      if (name.data() != host_name.data() &&
          (HostNameFromDos(name) != host_name ||
           name.find(static_cast<char>(kNoDosForm)) !=
               std::string_view::npos)) {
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
    : drives_(roots, host_current_dir), host_current_dir_(host_current_dir) {}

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
  if (path_pattern.size() > kMaxSearchText ||
      directory.size() > kMaxSearchDirectory || pattern.empty() ||
      !Locate(SplitDosPath(directory), &place, true)) {
    return std::make_unique<NoEntries>();
  }
  std::shared_ptr<const DirListing> listing;
  if (const int error = List(place, &listing); error != dos_error::kNone) {
    return std::make_unique<NoEntries>(error);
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

int HostFileSystem::Given(std::string_view path,
                          const std::string** host_path) const {
  *host_path = nullptr;
  const auto given = given_.find(std::string(path));
  if (given == given_.end()) return dos_error::kNone;
  if (given->second.empty()) {
    NoteFailureWords(dos_error::kPathNotFound,
                     NamesakeWords(HostNameFromDos(path)));
    return dos_error::kPathNotFound;
  }
  *host_path = &given->second;
  return dos_error::kNone;
}

int HostFileSystem::LocateDirectoryOf(std::string_view path, bool followed,
                                      HostPlace* place,
                                      std::string* name) const {
  DosPathText text = SplitDosPath(path);
  // A path ending in a separator, or only a drive, names no file.
  if (text.names.empty() || path.back() == '\\' || path.back() == '/') {
    return dos_error::kPathNotFound;
  }
  name->assign(text.names.back());
  text.names.pop_back();
  if (!Locate(text, place, followed)) return dos_error::kPathNotFound;
  if (*name == "." || *name == "..") return dos_error::kAccessDenied;
  return dos_error::kNone;
}

int HostFileSystem::LocateFile(std::string_view path, bool followed,
                               LinkRule rule, HeldFile* file,
                               bool* missing) const {
  const std::string* given = nullptr;
  if (const int error = Given(path, &given); error != dos_error::kNone) {
    return error;
  }
  if (given != nullptr) return LocateHostFile(*given, rule, file, missing);
  HostPlace place;
  std::string name;
  if (const int error = LocateDirectoryOf(path, followed, &place, &name);
      error != dos_error::kNone) {
    return error;
  }
  return LocateHeldFile(place, name, rule, file, missing);
}

void HostFileSystem::Mark(std::string_view path, int fd,
                          std::string name_identity) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return;
  marks_.Add(path, ExistingFileIdentity(st), std::move(name_identity));
}

int HostFileSystem::Create(std::string_view path,
                           std::unique_ptr<DosFile>* file) {
  // Words noted by an earlier operation are not this one's.
  NoteFailureWords(dos_error::kNone, {});
  const std::string* given = nullptr;
  if (const int error = Given(path, &given); error != dos_error::kNone) {
    return error;
  }
  // What the name leads to now is checked against the other files of the
  // run, as they are held, whatever their names lead to by now: a name
  // swapped for a link to one of them since the run began is refused.
  std::string name_identity;
  const auto accept = [&](const std::string& identity,
                          const std::string& named) {
    name_identity = named;
    const std::string other = marks_.OtherFileOfTheRun(path, identity, named);
    if (other.empty()) return dos_error::kNone;
    NoteFailureWords(dos_error::kAccessDenied,
                     "access denied: it is also " + other);
    return dos_error::kAccessDenied;
  };
  if (HeldDevice device; given != nullptr && HoldDevicePath(*given, &device)) {
    // A device the command line named is written in place: there is no
    // file to replace, but one it leads to (/dev/stdout redirected to a
    // file) is still no other file of the run.
    if (const int refused = accept(device.Identity(), {});
        refused != dos_error::kNone) {
      return refused;
    }
    const int error = OpenDeviceToWrite(device, file);
    if (error != dos_error::kNone) return error;
    Mark(path, (*file)->HostHandle(), {});
    return dos_error::kNone;
  }
  HeldFile target;
  bool missing = false;
  const int error =
      LocateFile(path, false, LinkRule::kTrustedLinks, &target, &missing);
  if (error != dos_error::kNone) return error;
  last_listing_.reset();
  bool in_place = false;
  const int created =
      CreateReplacingFile(std::move(target), file, &in_place, accept);
  if (created != dos_error::kNone) return created;
  Mark(path, (*file)->HostHandle(), name_identity);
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

int HostFileSystem::LocateByPath(std::string_view path, bool followed,
                                 HeldFile* file) const {
  const std::string* given = nullptr;
  if (const int error = Given(path, &given); error != dos_error::kNone) {
    return error;
  }
  if (given != nullptr) {
    *file = {HeldDirectory(AT_FDCWD, ""), *given};
    return dos_error::kNone;
  }
  HostPlace place;
  std::string name;
  if (const int error = LocateDirectoryOf(path, followed, &place, &name);
      error != dos_error::kNone) {
    return error;
  }
  // Names as spelt usually exist as spelt: one look settles that.
  std::string exact = JoinHost(place.HostPath(), HostNameFromDos(name));
  struct stat st {};
  if (lstat(exact.c_str(), &st) == 0) {
    *file = {HeldDirectory(AT_FDCWD, ""), std::move(exact)};
    return dos_error::kNone;
  }
  if (errno != ENOENT && errno != ENOTDIR) return DosErrorFromErrno(errno);
  std::string dir;
  if (const int error = ResolveDirectory(place, &dir);
      error != dos_error::kNone) {
    return error;
  }
  std::string host_name;
  if (const int error = ResolveName(dir, name, &host_name);
      error != dos_error::kNone) {
    return error;
  }
  *file = {HeldDirectory(AT_FDCWD, ""), JoinHost(dir, host_name)};
  return dos_error::kNone;
}

int HostFileSystem::OpenExisting(std::string_view path, FileAccess access,
                                 bool append, std::unique_ptr<DosFile>* file) {
  // Words noted by an earlier operation are not this one's.
  NoteFailureWords(dos_error::kNone, {});
  HeldFile held;
  int error = dos_error::kNone;
  if (!append) {
    // Read (TRWK.CFG for reading and writing too) through any link, by
    // its path: one descriptor, the file's own, held from then on. Only
    // what is read goes through the directories followed: the log the
    // walk found.
    error = LocateByPath(path, access == FileAccess::kRead, &held);
  } else {
    // What is written at its end follows links only by the rule for
    // writes.
    bool missing = false;
    error = LocateFile(path, false, LinkRule::kTrustedLinks, &held, &missing);
    if (error == dos_error::kNone && missing) error = dos_error::kFileNotFound;
  }
  if (error != dos_error::kNone) return error;
  const int opened = OpenExistingFile(held, access, append, file);
  if (opened == dos_error::kNone) {
    std::string name_identity;
    IdentityOf(held, &name_identity);
    Mark(path, (*file)->HostHandle(), std::move(name_identity));
  }
  return opened;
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
  const std::string* given = nullptr;
  if (HeldDevice device; Given(path, &given) == dos_error::kNone &&
                         given != nullptr && HoldDevicePath(*given, &device)) {
    return device.Identity();
  }
  // Through the links a write would follow, to the file a write would
  // replace, or make.
  HeldFile file;
  bool missing = false;
  if (LocateFile(path, false, LinkRule::kTrustedLinks, &file, &missing) !=
      dos_error::kNone) {
    return {};
  }
  return IdentityOf(file);
}

std::string HostFileSystem::HostPath(std::string_view path) {
  if (const auto given = given_.find(std::string(path));
      given != given_.end()) {
    std::string directory;
    std::string name;
    SplitHostFilePath(given->second, &directory, &name);
    if (host_current_dir_.empty() && directory[0] != '/') {
      return given->second;  // from a working directory that has no path
    }
    return JoinHost(NormalizeHostDirectory(directory, host_current_dir_), name);
  }
  DosPathText text = SplitDosPath(path);
  std::string_view name;  // looked up in its directory; "" for a directory
  if (!text.names.empty() && text.names.back() != "." &&
      text.names.back() != "..") {
    name = text.names.back();
    text.names.pop_back();
  }
  HostPlace place;
  // The directories the walk followed lead where it went.
  if (!Locate(text, &place, true)) return "";
  std::string dir;
  if (ResolveDirectory(place, &dir) != dos_error::kNone) dir = place.HostPath();
  if (name.empty()) return dir;
  std::string host_name;
  if (ResolveName(dir, name, &host_name) != dos_error::kNone) {
    host_name = HostNameFromDos(name);
  }
  return JoinHost(dir, host_name);
}

std::string HostFileSystem::DosPathOf(std::string_view host_path) {
  std::string path = drives_.DosPathOf(host_path);
  if (path.empty()) return path;
  // The file stays the host's own: its DOS path is for showing. Two host
  // paths that DOS names alike lead to neither.
  std::string given(host_path);
  if (given[0] != '/' && !host_current_dir_.empty()) {
    given = JoinHost(host_current_dir_, given);
  }
  auto [it, added] = given_.emplace(path, given);
  if (!added && !it->second.empty() && it->second != given) {
    // Two spellings of one file are one file.
    HeldFile first;
    HeldFile second;
    bool missing = false;
    if (LocateHostFile(it->second, LinkRule::kAnyLink, &first, &missing) !=
            dos_error::kNone ||
        LocateHostFile(given, LinkRule::kAnyLink, &second, &missing) !=
            dos_error::kNone ||
        IdentityOf(first) != IdentityOf(second)) {
      it->second.clear();
    }
  }
  return path;
}

std::string HostFileSystem::HostErrorWords(int error) {
  return FailureWords(error);
}

std::string HostFileSystem::UserName() { return HostUserName(); }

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
  } else if (faccessat(AT_FDCWD, root.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
    // There, but the user may not list it or enter it: the walk finds
    // nothing on the drive.
    words = DosErrorWords(DosErrorFromErrno(errno));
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
