/*
 * Keeps a tree of DOS files and directories as a flat list of nodes, each found by its canonical
 * upper-case path. Callers' DOS paths go through Canonical before the lookup, and Make adds
 * missing parents ahead of an entry. Create and Open hand out a MemoryFile that works on its own
 * bytes and gives them back through Commit, so the tree does not change while a handle is merely
 * being written. Handles also share the injected failures, the free space and the open count, and
 * must not outlive the file system.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trwk::testing {

namespace {

// Only these bits can keep an entry out of a search; read-only and archive entries are reported
// whatever the mask.
constexpr uint8_t kSearchBits =
    dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

// Folds ASCII letters only; other bytes stay as they are, so accented letters that differ in case
// make different keys.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
}

// A canonical root such as "C:\" has three characters, and any entry below it has more.
bool IsRoot(const std::string& key) { return key.size() == 3; }

// The last part of a path as it was written.
std::string_view LastPart(std::string_view path) {
  // The colon counts as a separator too, so "C:FILE" gives "FILE".
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Walks a list gathered beforehand, so changes to the tree after FindFirst do not disturb a search
// under way.
class ListSearch : public DirSearch {
 public:
  explicit ListSearch(std::vector<DirEntry> entries)
      : entries_(std::move(entries)) {}
  bool Next(DirEntry* entry) override {
    if (next_ >= entries_.size()) return false;
    *entry = entries_[next_++];
    return true;
  }

 private:
  std::vector<DirEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace

class MemoryFileSystem::MemoryFile : public DosFile {
 public:
  MemoryFile(MemoryFileSystem& fs, std::string key, std::string spelt_name,
             std::string data, bool writable, bool append, bool created)
      : fs_(fs),
        key_(std::move(key)),
        spelt_name_(std::move(spelt_name)),
        data_(std::move(data)),
        writable_(writable),
        created_(created),
        position_(append ? data_.size() : 0) {
    ++fs_.open_files_;
  }
  // Dropping a handle without Close corrects the open count but commits nothing, so its writes are
  // lost.
  ~MemoryFile() override {
    if (!closed_) --fs_.open_files_;
  }

  int ReadRecord(void* data, std::size_t size) override {
    if (const int error = fs_.TakeFailure(Op::kReadRecord)) return error;
    // A short record is still copied and passed over: with 10 bytes left and 16 asked for, 10
    // arrive along with the error.
    const std::size_t got = Take(data, size);
    return got < size ? dos_error::kReadError : 0;
  }

  int Read(void* data, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (const int error = fs_.TakeFailure(Op::kRead)) return error;
    *got = Take(data, size);
    return 0;
  }

  // Leaves position_ alone and takes no injected failure. An offset at or past the end gives 0
  // bytes without an error; a negative one turns into a huge unsigned value and ends the same way.
  int ReadAt(int64_t offset, void* data, std::size_t size,
             std::size_t* got) override {
    const auto at = static_cast<std::size_t>(offset);
    *got = at < data_.size() ? std::min(size, data_.size() - at) : 0;
    if (*got > 0) std::memcpy(data, data_.data() + at, *got);
    return 0;
  }

  int Size(int64_t* size) override {
    *size = 0;
    if (const int error = fs_.TakeFailure(Op::kSize)) return error;
    *size = static_cast<int64_t>(data_.size());
    return 0;
  }

  int Write(std::string_view data) override {
    if (const int error = fs_.TakeFailure(Op::kWrite)) {
      // One failed write bars the handle from committing for good, even if later writes succeed.
      failed_ = true;
      return error;
    }
    if (!writable_) return dos_error::kAccessDenied;
    std::size_t count = data.size();
    if (fs_.free_space_) {
      // The space is shared by all handles and shrinks by every byte written, overwritten ones
      // included. With 4 bytes left, a write of 10 stores 4, leaves 0 and returns kWriteError.
      count = std::min(count, *fs_.free_space_);
      *fs_.free_space_ -= count;
    }
    // Growing first lets replace overwrite exactly count bytes: at position 4 of 6 bytes, a write
    // of 5 extends the data to 9.
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    data_.replace(position_, count, data.substr(0, count));
    position_ += count;
    written_ = true;
    if (count < data.size()) {
      failed_ = true;
      return dos_error::kWriteError;
    }
    return 0;
  }

  int Close() override {
    if (closed_) return dos_error::kInvalidHandle;
    // The handle is released before a failure is taken, so a failed Close still ends it and a
    // second one gets kInvalidHandle.
    closed_ = true;
    --fs_.open_files_;
    if (const int error = fs_.TakeFailure(Op::kClose)) return error;
    // A created file is committed even when nothing was written, which leaves it empty. An opened
    // file that was not written is left alone, so closing it cannot undo another handle's commit.
    // After a failed write nothing is stored, yet Close returns 0.
    if ((written_ || created_) && !failed_) {
      fs_.Commit(key_, spelt_name_, std::move(data_), created_);
    }
    return 0;
  }

  // The old file replaced by what was written so far, the file kept open:
  // Close puts what follows there too.
  int FinishReplace() override {
    if (closed_) return dos_error::kInvalidHandle;
    if (!created_) return dos_error::kInvalidFunction;
    // Takes the failure meant for kClose, as there is none of its own. On failure the handle is
    // closed and the old file stays in place.
    const int error = fs_.TakeFailure(Op::kClose);
    if (error != 0 || failed_) {
      closed_ = true;
      --fs_.open_files_;
      return error != 0 ? error : dos_error::kWriteError;
    }
    // Passes a copy, not a move, because later writes go on in data_ and Close commits the whole
    // of it again.
    fs_.Commit(key_, spelt_name_, data_, created_);
    return 0;
  }

 private:
  std::size_t Take(void* data, std::size_t size) {
    // Limiting the position to the size keeps the unsigned subtraction from wrapping round.
    const std::size_t got =
        std::min(size, data_.size() - std::min(position_, data_.size()));
    if (got > 0) std::memcpy(data, data_.data() + position_, got);
    position_ += got;
    return got;
  }

  MemoryFileSystem& fs_;
  const std::string key_;
  const std::string spelt_name_;
  std::string data_;
  const bool writable_;
  const bool created_;
  // Must stay declared after data_: the constructor takes the size of data_ for an append handle,
  // once the contents have been moved in.
  std::size_t position_;
  bool written_ = false;
  bool failed_ = false;
  bool closed_ = false;
};

MemoryFileSystem::MemoryFileSystem(std::string current_directory)
    : current_directory_(std::move(current_directory)) {
  const std::string key = Canonical(current_directory_);
  drives_.push_back(key[0]);
  // MakeParents makes only what lies above its key, so a made-up child brings the current
  // directory itself into being: "C:\MAIL\X" makes "C:\MAIL" but no X.
  if (!IsRoot(key)) MakeParents(key + "\\X");
}

// Picks the mapped drive whose root shares the most leading names with the path. With C at /srv
// and D at /srv/mail, "/srv/mail/in/a" becomes "D:\in\a". Whole names are compared, with regard to
// case, so "/srv/mailbox" falls under C. A path under no mapped root gives an empty string.
std::string MemoryFileSystem::DosPathOf(std::string_view host_path) {
  // The host path's names, "." and ".." resolved.
  auto names_of = [](std::string_view path, std::vector<std::string>* names) {
    std::size_t start = 0;
    // Running one step past the end closes the last name as a separator would.
    for (std::size_t i = 0; i <= path.size(); ++i) {
      if (i < path.size() && path[i] != '/') continue;
      const std::string_view name = path.substr(start, i - start);
      start = i + 1;
      if (name == "..") {
        if (!names->empty()) names->pop_back();
      } else if (!name.empty() && name != ".") {
        names->emplace_back(name);
      }
    }
  };
  if (host_path.empty()) return "";
  std::vector<std::string> path;
  if (host_path[0] != '/') names_of(host_working_directory_, &path);
  names_of(host_path, &path);
  std::string best;
  std::size_t longest = 0;
  for (const auto& [letter, root] : host_roots_) {
    std::vector<std::string> root_names;
    names_of(root, &root_names);
    // The test for an empty best lets a root of "/", which has no names, still match. Between
    // equal roots the lower drive letter stays.
    if (root_names.size() > path.size() ||
        !std::equal(root_names.begin(), root_names.end(), path.begin()) ||
        (!best.empty() && root_names.size() <= longest)) {
      continue;
    }
    longest = root_names.size();
    best = std::string(1, letter) + ":\\";
    for (std::size_t i = root_names.size(); i < path.size(); ++i) {
      if (i > root_names.size()) best += '\\';
      best += path[i];
    }
  }
  return best;
}

// Gives every spelling of a path the one key that Find compares. From "C:\MAIL", "in/a.txt"
// becomes "C:\MAIL\IN\A.TXT" and "\x" becomes "C:\X". A ".." at the root is dropped, and an empty
// path means the current directory.
std::string MemoryFileSystem::Canonical(std::string_view path) const {
  std::string cwd = UpperText(current_directory_);
  std::replace(cwd.begin(), cwd.end(), '/', '\\');
  char drive = cwd.empty() ? 'C' : cwd[0];
  std::vector<std::string> parts;
  std::string rest(path);
  std::replace(rest.begin(), rest.end(), '/', '\\');
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = Upper(rest[0]);
    rest.erase(0, 2);
  }
  auto split_into = [&parts](std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\\', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string part = UpperText(text.substr(start, end - start));
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
  };
  const bool absolute = !rest.empty() && rest[0] == '\\';
  // The current directory applies only to its own drive; from "C:\MAIL", "D:NEW" becomes "D:\NEW".
  // The size test skips a bare root, which has no names to add.
  if (!absolute && !cwd.empty() && cwd[0] == drive && cwd.size() > 3) {
    split_into(std::string_view(cwd).substr(3));
  }
  split_into(rest);
  std::string key = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) key += '\\';
    key += parts[i];
  }
  return key;
}

std::string MemoryFileSystem::ParentOf(const std::string& key) {
  if (IsRoot(key)) return {};
  const std::size_t slash = key.find_last_of('\\');
  // The root keeps its backslash: "C:\A" gives "C:\", while "C:\A\B" gives "C:\A".
  return slash == 2 ? key.substr(0, 3) : key.substr(0, slash);
}

// The pointer is good only until a node is added, since nodes_ may then move its elements.
MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& key) {
  for (Node& node : nodes_) {
    if (node.key == key) return &node;
  }
  return nullptr;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(
    const std::string& key) const {
  for (const Node& node : nodes_) {
    if (node.key == key) return &node;
  }
  return nullptr;
}

// An empty key, the parent of a root, counts as no directory, so creating or opening a root ends
// in kPathNotFound.
bool MemoryFileSystem::DirectoryExists(const std::string& key) const {
  if (key.empty()) return false;
  if (IsRoot(key)) {
    return std::find(drives_.begin(), drives_.end(), key[0]) != drives_.end();
  }
  const Node* node = Find(key);
  return node != nullptr && (node->attr & dos_attr::kDirectory) != 0;
}

MemoryFileSystem::Node& MemoryFileSystem::Make(const std::string& key,
                                               std::string_view spelt_name,
                                               uint8_t attr) {
  // Parents come first, both to list them ahead of the entry and because adding them could
  // invalidate a node found earlier.
  MakeParents(key);
  if (Node* existing = Find(key)) {
    // An existing node keeps its spelling, contents and place in the search order.
    existing->attr = attr;
    return *existing;
  }
  nodes_.push_back({key, ParentOf(key), std::string(spelt_name), attr, {}});
  return nodes_.back();
}

// Calls Make, which calls back here, and so climbs until it meets a root or an existing entry. For
// "C:\A\B\F" it adds "C:\A" and then "C:\A\B". These names come from the key and are therefore
// upper case.
void MemoryFileSystem::MakeParents(const std::string& key) {
  AddDrive(key[0]);
  const std::string parent = ParentOf(key);
  if (parent.empty() || IsRoot(parent) || Find(parent) != nullptr) return;
  Make(parent, LastPart(parent), dos_attr::kDirectory);
}

void MemoryFileSystem::AddFile(std::string_view path, std::string_view contents,
                               uint8_t attr) {
  Make(Canonical(path), LastPart(path), attr).data = std::string(contents);
}

void MemoryFileSystem::AddDirectory(std::string_view path, uint8_t attr) {
  Make(Canonical(path), LastPart(path),
       static_cast<uint8_t>(attr | dos_attr::kDirectory));
}

void MemoryFileSystem::AddDrive(char letter) {
  const char drive = Upper(letter);
  if (std::find(drives_.begin(), drives_.end(), drive) == drives_.end()) {
    drives_.push_back(drive);
  }
}

bool MemoryFileSystem::Exists(std::string_view path) const {
  const std::string key = Canonical(path);
  return IsRoot(key) ? DirectoryExists(key) : Find(key) != nullptr;
}

std::string MemoryFileSystem::Contents(std::string_view path) const {
  const Node* node = Find(Canonical(path));
  return node != nullptr ? node->data : std::string();
}

std::optional<uint8_t> MemoryFileSystem::Attributes(
    std::string_view path) const {
  const Node* node = Find(Canonical(path));
  if (node == nullptr) return std::nullopt;
  return node->attr;
}

void MemoryFileSystem::SetAttributes(std::string_view path, uint8_t attr) {
  if (Node* node = Find(Canonical(path))) node->attr = attr;
}

// An injected failure works once. The map holds one error for each operation, so setting another
// before it is taken replaces the first.
int MemoryFileSystem::TakeFailure(Op op) {
  const auto it = failures_.find(op);
  if (it == failures_.end()) return 0;
  const int error = it->second;
  failures_.erase(it);
  return error;
}

std::unique_ptr<DirSearch> MemoryFileSystem::FindFirst(
    std::string_view path_pattern, uint8_t attr_mask) {
  std::vector<DirEntry> entries;
  if (fail_next_search_) {
    fail_next_search_ = false;
    // A failed search is an empty one, not a null pointer, so callers can go straight to Next.
    return std::make_unique<ListSearch>(std::move(entries));
  }
  const std::string key = Canonical(path_pattern);
  const std::string dir = ParentOf(key);
  if (!DirectoryExists(dir)) return std::make_unique<ListSearch>(entries);
  const std::string pattern = key.substr(key.find_last_of('\\') + 1);
  // Other wildcards get no special meaning: "*.TXT" matches only an entry spelt that way.
  const bool all = pattern == "*.*" || pattern == "*";
  for (const Node& node : nodes_) {
    if (node.parent != dir) continue;
    // With a mask of 0, one hidden, system or directory bit is enough to leave the entry out.
    if ((node.attr & kSearchBits & ~attr_mask) != 0) continue;
    if (!all && UpperText(node.name) != pattern) continue;
    entries.push_back({node.name, node.attr, {}});
  }
  return std::make_unique<ListSearch>(std::move(entries));
}

// Leaves the tree untouched: a new file exists, and an old one loses its contents, only when the
// handle commits.
int MemoryFileSystem::Create(std::string_view path,
                             std::unique_ptr<DosFile>* file) {
  if (const int error = TakeFailure(Op::kCreate)) return error;
  const std::string key = Canonical(path);
  if (!DirectoryExists(ParentOf(key))) return dos_error::kPathNotFound;
  const Node* node = Find(key);
  if (node != nullptr &&
      (node->attr & (dos_attr::kDirectory | dos_attr::kReadOnly)) != 0) {
    return dos_error::kAccessDenied;
  }
  // Commit uses this spelling only if it has to make the node.
  const std::string spelt(node != nullptr ? node->name : LastPart(path));
  *file = std::make_unique<MemoryFile>(*this, key, spelt, std::string(),
                                       /*writable=*/true, /*append=*/false,
                                       /*created=*/true);
  return 0;
}

int MemoryFileSystem::Open(Op op, std::string_view path, bool write,
                           bool append, std::unique_ptr<DosFile>* file) {
  // The injected failure is taken before the path is looked at, so a call with a wrong path uses
  // it up too.
  if (const int error = TakeFailure(op)) return error;
  const std::string key = Canonical(path);
  if (!DirectoryExists(ParentOf(key))) return dos_error::kPathNotFound;
  const Node* node = Find(key);
  if (node == nullptr) return dos_error::kFileNotFound;
  if ((node->attr & dos_attr::kDirectory) != 0) return dos_error::kAccessDenied;
  if (write && (node->attr & dos_attr::kReadOnly) != 0) {
    return dos_error::kAccessDenied;
  }
  *file = std::make_unique<MemoryFile>(*this, key, node->name, node->data,
                                       write, append, /*created=*/false);
  return 0;
}

int MemoryFileSystem::OpenRead(std::string_view path,
                               std::unique_ptr<DosFile>* file) {
  return Open(Op::kOpenRead, path, false, false, file);
}

int MemoryFileSystem::OpenReadWrite(std::string_view path,
                                    std::unique_ptr<DosFile>* file) {
  return Open(Op::kOpenReadWrite, path, true, false, file);
}

int MemoryFileSystem::OpenAppend(std::string_view path,
                                 std::unique_ptr<DosFile>* file) {
  return Open(Op::kOpenAppend, path, true, true, file);
}

void MemoryFileSystem::Commit(const std::string& key,
                              std::string_view spelt_name, std::string data,
                              bool created) {
  // The node is looked up again by key because the list may have grown since the handle was
  // opened. If two handles wrote the same file, the later commit replaces the earlier one whole.
  Node* node = Find(key);
  if (node == nullptr) {
    node = &Make(key, spelt_name, dos_attr::kArchive);
  } else if (created) {
    node->attr = dos_attr::kArchive;  // a new file has ordinary attributes
  }
  node->data = std::move(data);
}

}  // namespace trwk::testing
