#include "win/win_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dos/dos_path.h"
#include "dos/dos_pattern.h"
#include "dos/host_names.h"
#include "dos/run_file_marks.h"
#include "win/win_error.h"
#include "win/win_text.h"

namespace trwk {

namespace {

constexpr uint8_t kDosBits = dos_attr::kReadOnly | dos_attr::kHidden |
                             dos_attr::kSystem | dos_attr::kDirectory |
                             dos_attr::kArchive;

class NoEntries : public DirSearch {
 public:
  explicit NoEntries(int error = dos_error::kNone) : error_(error) {}
  bool Next(DirEntry*) override { return false; }
  int Error() const override { return error_; }

 private:
  int error_;
};

bool IsAscii(std::wstring_view name) {
  for (wchar_t c : name) {
    if (c >= 0x80) return false;
  }
  return true;
}

// UTF-16 code units in the order of the code points they spell, which is
// the byte-wise order of the same names in UTF-8: surrogates (U+10000 and
// up) after U+E000 to U+FFFF.
unsigned CodePointRank(wchar_t unit) {
  const auto u = static_cast<unsigned>(unit);
  if (u >= 0xD800 && u <= 0xDFFF) return u + 0x2000;
  if (u >= 0xE000) return u - 0x800;
  return u;
}

bool ByteWiseBefore(const std::wstring& a, const std::wstring& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](wchar_t x, wchar_t y) { return CodePointRank(x) < CodePointRank(y); });
}

// find-first / find-next over a whole folder, read with FindFirstFileExW
// and FindNextFileW at the start and given in the byte-wise order of the
// names' UTF-8 (as on every host, whatever order the file system keeps).
// The names are matched by their DOS forms against the DOS name pattern
// (Windows' own matching would also match the short 8.3 names); hidden,
// system and directory entries come only when the mask asks for them, as
// under DOS. "." and ".." are left out.
class WinSearch : public DirSearch {
 public:
  WinSearch(HANDLE handle, const WIN32_FIND_DATAW& first,
            std::string_view pattern, uint8_t mask)
      : pattern_(pattern), mask_(mask) {
    WIN32_FIND_DATAW data = first;
    do {
      const std::wstring_view name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      entries_.push_back({std::wstring(name), data.dwFileAttributes});
    } while (FindNextFileW(handle, &data));
    FindClose(handle);
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) {
                return ByteWiseBefore(a.name, b.name);
              });
  }

  bool Next(DirEntry* entry) override {
    constexpr uint8_t kMaskedBits =
        dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;
    while (next_ < entries_.size()) {
      const Entry& found = entries_[next_++];
      const uint8_t attr = DosAttributes(found.attributes);
      if ((attr & kMaskedBits & ~mask_) != 0) continue;
      std::string dos_name = Cp437FromWide(found.name);
      if (!pattern_.Matches(dos_name)) continue;
      // A DOS name that does not spell the host name again has lost it;
      // one with kNoDosForm in it may stand for others as well (a name
      // spelt with ■ itself among them).
      if (!IsAscii(found.name) &&
          (WideFromCp437(dos_name) != found.name ||
           dos_name.find(static_cast<char>(kNoDosForm)) != std::string::npos)) {
        entry->host_name = Utf8FromWide(found.name);
      } else {
        entry->host_name.clear();
      }
      entry->name = std::move(dos_name);
      entry->attr = attr;
      return true;
    }
    return false;
  }

 private:
  struct Entry {
    std::wstring name;
    DWORD attributes;
  };
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  DosPattern pattern_;
  uint8_t mask_;
};

enum class Access { kRead, kWrite, kReadWrite };

class WinFile : public DosFile {
 public:
  WinFile(HANDLE handle, Access access) : handle_(handle), access_(access) {}
  ~WinFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WinFile(const WinFile&) = delete;
  WinFile& operator=(const WinFile&) = delete;

  int Read(void* data, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (access_ == Access::kWrite) return dos_error::kAccessDenied;
    constexpr std::size_t kMaxChunk = 1u << 30;
    DWORD n = 0;
    if (!ReadFile(handle_, data,
                  static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk), &n,
                  nullptr)) {
      return DosErrorFromWindows(GetLastError());
    }
    *got = n;
    return dos_error::kNone;
  }

  int ReadAt(int64_t offset, void* data, std::size_t size,
             std::size_t* got) override {
    *got = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (access_ == Access::kWrite) return dos_error::kAccessDenied;
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
      return dos_error::kInvalidFunction;
    }
    // Read at `offset` and put the position back where it stood.
    LARGE_INTEGER here{};
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle_, zero, &here, FILE_CURRENT)) {
      return DosErrorFromWindows(GetLastError());
    }
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) {
      return DosErrorFromWindows(GetLastError());
    }
    const int error = Read(data, size, got);
    SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN);
    return error;
  }

  int Size(int64_t* size) override {
    *size = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
      return dos_error::kInvalidFunction;
    }
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(handle_, &bytes)) {
      return DosErrorFromWindows(GetLastError());
    }
    *size = bytes.QuadPart;
    return dos_error::kNone;
  }

  int Write(std::string_view data) override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (access_ == Access::kRead) return dos_error::kAccessDenied;
    while (!data.empty()) {
      constexpr std::size_t kMaxChunk = 1u << 30;
      DWORD n = 0;
      if (!WriteFile(handle_, data.data(),
                     static_cast<DWORD>(data.size() < kMaxChunk ? data.size()
                                                                : kMaxChunk),
                     &n, nullptr)) {
        return DosErrorFromWindows(GetLastError());
      }
      if (n == 0) return dos_error::kWriteError;
      data.remove_prefix(n);
    }
    return dos_error::kNone;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) {
      return DosErrorFromWindows(GetLastError());
    }
    return dos_error::kNone;
  }

 protected:
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
  Access access_;
};

// The new contents of a file, written beside it under a temporary name;
// on a whole close they take the old file's place in one step.
class ReplacingFile : public WinFile {
 public:
  ReplacingFile(HANDLE handle, std::wstring temp_path, std::wstring target)
      : WinFile(handle, Access::kReadWrite),
        temp_path_(std::move(temp_path)),
        target_(std::move(target)) {}
  ~ReplacingFile() override {
    if (handle() != INVALID_HANDLE_VALUE) WinFile::Close();
    if (!temp_path_.empty()) DeleteFileW(temp_path_.c_str());
  }

  int Write(std::string_view data) override {
    const int error = WinFile::Write(data);
    if (error != dos_error::kNone && error != dos_error::kInvalidHandle) {
      failure_ = error;
    }
    return error;
  }

  int Close() override {
    if (handle() == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (temp_path_.empty()) return WinFile::Close();  // replaced already
    int error = failure_;
    // A full disk can show only when the data is written out, so the data
    // must be on the disk before it may replace the old file.
    if (error == dos_error::kNone && !FlushFileBuffers(handle())) {
      error = DosErrorFromWindows(GetLastError());
    }
    const int close_error = WinFile::Close();
    if (error == dos_error::kNone) error = close_error;
    if (error == dos_error::kNone) error = Replace();
    if (error == dos_error::kNone) {
      temp_path_.clear();  // it is the target now
    } else {
      DeleteFileW(temp_path_.c_str());
      temp_path_.clear();
    }
    return error;
  }

  // The file renamed over the old one through its own handle, and kept
  // open: what is written next goes on in this very file.
  int FinishReplace() override {
    if (handle() == INVALID_HANDLE_VALUE) return dos_error::kInvalidHandle;
    if (temp_path_.empty()) return dos_error::kNone;
    int error = failure_;
    if (error == dos_error::kNone && !FlushFileBuffers(handle())) {
      error = DosErrorFromWindows(GetLastError());
    }
    if (error == dos_error::kNone) error = RenameByHandle();
    if (error != dos_error::kNone) {
      WinFile::Close();
      DeleteFileW(temp_path_.c_str());
    }
    temp_path_.clear();
    return error;
  }

 private:
  int RenameByHandle() {
    const std::size_t bytes =
        sizeof(FILE_RENAME_INFO) + target_.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target_.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target_.c_str(), info->FileNameLength);
    if (!SetFileInformationByHandle(handle(), FileRenameInfo, info,
                                    static_cast<DWORD>(bytes))) {
      return DosErrorFromWindows(GetLastError());
    }
    // No longer hidden: it is the file itself now.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    SetFileInformationByHandle(handle(), FileBasicInfo, &basic, sizeof basic);
    return dos_error::kNone;
  }

  // ReplaceFileW keeps the old file's attributes and security; where the
  // target does not exist (any more), a move puts the new file there.
  int Replace() {
    // No longer hidden: it is about to be the file itself.
    SetFileAttributesW(temp_path_.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (ReplaceFileW(target_.c_str(), temp_path_.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return dos_error::kNone;
    }
    if (MoveFileExW(temp_path_.c_str(), target_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return dos_error::kNone;
    }
    return DosErrorFromWindows(GetLastError());
  }

  std::wstring temp_path_;  // empty once it replaced the target or went
  std::wstring target_;
  int failure_ = dos_error::kNone;
};

// The entry of folder `folder` whose DOS form `dos_name` means, spelt as
// Windows spells it, in `*found`; of several, the smallest. False when
// `dos_name` has kNoDosForm in it and more than one entry answers to it
// (бибс and фидо are both ■■■■): such a name leads to none, never to a
// guess.
bool EntryByDosForm(const std::wstring& folder, std::string_view dos_name,
                    std::wstring* found) {
  found->clear();
  WIN32_FIND_DATAW data{};
  const HANDLE handle =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                       FindExSearchNameMatch, nullptr, 0);
  if (handle == INVALID_HANDLE_VALUE) return true;
  const bool lossy =
      dos_name.find(static_cast<char>(kNoDosForm)) != std::string_view::npos;
  bool ambiguous = false;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!DosFormMeans(Cp437FromWide(name), dos_name)) continue;
    if (!found->empty()) ambiguous = true;
    if (found->empty() || name < *found) *found = name;
  } while (FindNextFileW(handle, &data));
  FindClose(handle);
  if (ambiguous && lossy) {
    found->clear();
    return false;
  }
  return true;
}

// The Windows path of `place`. A name from the DOS side that is not there
// as spelt, and is not ASCII, may stand for a name with characters that
// code page 437 lacks (shown as kNoDosForm): it is looked up among the
// folder's entries by their DOS forms. `*namesake`, when given, gets the
// DOS name that more than one entry answers to (empty: none did); the path
// then goes on as spelt, to nothing.
std::wstring Resolve(const WinPlace& place, std::string* namesake = nullptr) {
  if (namesake != nullptr) namesake->clear();
  std::wstring path = place.base;
  for (std::size_t i = 0; i < place.names.size(); ++i) {
    const std::wstring& name = place.names[i];
    std::wstring spelt = path + L"\\" + name;
    if (i >= place.host_names && !IsAscii(name) &&
        GetFileAttributesW(spelt.c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::wstring found;
      const std::string dos_name = Cp437FromWide(name);
      if (!EntryByDosForm(path, dos_name, &found) && namesake != nullptr &&
          namesake->empty()) {
        *namesake = dos_name;
      }
      if (!found.empty()) spelt = path + L"\\" + found;
    }
    path = std::move(spelt);
  }
  if (place.names.empty()) path += L"\\";
  return path;
}

// Which file or folder `path` is, as Windows tells them apart: the volume's
// serial number and the file's index on it; empty when it is not there.
std::string IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return {};
  const uint64_t index =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(index);
}

std::string IdentityOf(const std::wstring& path) {
  const HANDLE handle = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::string identity = IdentityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

// The key of the folder that the first `count` names of `place` lead to:
// its base and the names' DOS forms in upper case, so that every spelling
// of the path finds it.
std::string FollowKey(const WinPlace& place, std::size_t count) {
  std::string key = Utf8FromWide(place.base);
  for (std::size_t i = 0; i < count; ++i) {
    key += '\0';
    for (char c : Cp437FromWide(place.names[i])) key += DosUpper(c);
  }
  return key;
}

std::wstring ParentOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 2 && path.size() > 1 && path[1] == L':') {
    return path.substr(0, 3);
  }
  return path.substr(0, slash);
}

// The file at `path` by its folder and its name in upper case, as Windows
// matches names; empty when the folder is not there.
std::string NameIdentityOf(const std::wstring& path) {
  const std::string folder = IdentityOf(ParentOf(path));
  if (folder.empty()) return {};
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return "new " + folder + "/" + Utf8FromWide(name);
}

// The volume's serial number and the file's index where the file exists;
// else NameIdentityOf.
std::string IdentityOfFile(const std::wstring& path) {
  if (std::string file = IdentityOf(path); !file.empty()) {
    return "file " + file;
  }
  return NameIdentityOf(path);
}

class WinFileSystem : public FileSystem {
 public:
  explicit WinFileSystem(WinDrives drives) : drives_(std::move(drives)) {}

  std::string CurrentDirectory() override {
    return drives_.CurrentDirectoryText();
  }

  std::unique_ptr<DirSearch> FindFirst(std::string_view path_pattern,
                                       uint8_t attr_mask) override {
    std::string_view directory;
    std::string_view pattern;
    SplitSearchText(path_pattern, &directory, &pattern);
    WinPlace place;
    if (pattern.empty() || !drives_.Locate(directory, &place)) {
      return std::make_unique<NoEntries>();
    }
    TakeFollowed(&place);
    std::string namesake;
    std::wstring host = Resolve(place, &namesake);
    if (!namesake.empty()) return std::make_unique<NoEntries>();
    if (host.back() != L'\\') host += L'\\';
    host += L'*';
    WIN32_FIND_DATAW data{};
    const HANDLE handle = FindFirstFileExW(host.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE) {
      return std::make_unique<NoEntries>(DosErrorFromWindows(GetLastError()));
    }
    return std::make_unique<WinSearch>(handle, data, pattern, attr_mask);
  }

  int Create(std::string_view path, std::unique_ptr<DosFile>* file) override {
    std::wstring target;
    int error = Locate(path, false, &target);
    if (error != dos_error::kNone) return error;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
      return dos_error::kAccessDenied;
    }
    // What the name leads to now is checked against the other files of
    // the run: a name swapped for another file of the run since it began
    // is refused.
    error = RefuseOtherRunFile(path, target);
    if (error != dos_error::kNone) return error;
    const std::wstring dir = ParentOf(target);
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempFileNameW(dir.c_str(), L"trw", 0, temp) == 0) {
      error = DosErrorFromWindows(GetLastError());
      return error == dos_error::kFileNotFound ? dos_error::kPathNotFound
                                               : error;
    }
    // Hidden, so a directory listing does not show it as a file of its own.
    const HANDLE handle =
        CreateFileW(temp, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = DosErrorFromWindows(GetLastError());
      DeleteFileW(temp);
      return error;
    }
    marks_.Add(path, "file " + IdentityOfHandle(handle),
               NameIdentityOf(target));
    *file = std::make_unique<ReplacingFile>(handle, temp, std::move(target));
    return dos_error::kNone;
  }

  // The path comes as the command line gave it, in the system's code page.
  std::string DosPathOf(std::string_view host_path) override {
    const int size =
        MultiByteToWideChar(CP_ACP, 0, host_path.data(),
                            static_cast<int>(host_path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, host_path.data(),
                        static_cast<int>(host_path.size()), wide.data(), size);
    std::string path = drives_.DosPathOf(wide);
    if (path.empty()) return path;
    // The file stays Windows' own: its DOS path is for showing. Two paths
    // that DOS names alike lead to neither.
    const DWORD full_size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(full_size, L'\0');
    const DWORD length =
        GetFullPathNameW(wide.c_str(), full_size, full.data(), nullptr);
    full.resize(length < full_size ? length : 0);
    if (full.empty()) full = wide;
    auto [it, added] = given_.emplace(path, full);
    if (!added && it->second != full) it->second.clear();
    return path;
  }

  std::string HostPath(std::string_view path) override {
    if (const auto given = given_.find(std::string(path));
        given != given_.end()) {
      return Utf8FromWide(given->second);
    }
    WinPlace place;
    if (!drives_.Locate(path, &place)) return "";
    return Utf8FromWide(Resolve(place));
  }

  std::string HostErrorWords(int error) override {
    return error == noted_error_ ? noted_words_ : std::string();
  }

  // The volume's serial number and the file's index where the file exists;
  // else its folder's and its name in upper case, as Windows matches names.
  std::string FileIdentity(std::string_view path) override {
    std::wstring host;
    if (Locate(path, false, &host) != dos_error::kNone) return {};
    return IdentityOfFile(host);
  }

  void Follow(std::string_view path, const DirEntry& entry) override {
    if (entry.host_name.empty()) return;
    WinPlace place;
    if (!drives_.Locate(path, &place) ||
        place.names.size() <= place.host_names) {
      return;
    }
    const std::string key = FollowKey(place, place.names.size());
    // The parent, through what was followed before, and the entry in it.
    place.names.pop_back();
    TakeFollowed(&place);
    std::string namesake;
    const std::wstring parent = Resolve(place, &namesake);
    if (!namesake.empty()) return;
    // Only the way to this folder stays followed: what the walk left
    // behind leads by its DOS names again.
    std::erase_if(followed_, [&key](const auto& way) {
      return !(key.starts_with(way.first) && (key.size() == way.first.size() ||
                                              key[way.first.size()] == '\0'));
    });
    followed_[key] = (parent.back() == L'\\' ? parent : parent + L"\\") +
                     WideFromUtf8(entry.host_name);
  }

  // Drive letters are the system's own; only a folder that a
  // TRWK_DRIVE_<LETTER> variable maps and that is not there has words.
  std::string DriveWords(std::string_view path) override {
    const int drive = drives_.DriveOf(path);
    if (drive < 0) return {};
    const DriveSetting& setting = drives_.setting(drive);
    if (setting.kind != DriveSetting::Kind::kFolder) return {};
    const DWORD attributes = GetFileAttributesW(setting.folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return {};
    }
    return std::string("TRWK_DRIVE_") + static_cast<char>('A' + drive) + "=" +
           Utf8FromWide(setting.folder) + ": " +
           (attributes == INVALID_FILE_ATTRIBUTES ? "no such directory"
                                                  : "not a directory");
  }

  int OpenRead(std::string_view path, std::unique_ptr<DosFile>* file) override {
    return Open(path, Access::kRead, false, file);
  }
  int OpenReadWrite(std::string_view path,
                    std::unique_ptr<DosFile>* file) override {
    return Open(path, Access::kReadWrite, false, file);
  }
  int OpenAppend(std::string_view path,
                 std::unique_ptr<DosFile>* file) override {
    return Open(path, Access::kWrite, true, file);
  }

 private:
  // The Windows path of the file `path` names; with `followed`, through
  // the folders followed (Follow) on the way. A name that stands for more
  // than one entry is path not found, with words saying so.
  int Locate(std::string_view path, bool followed, std::wstring* host) {
    if (const auto given = given_.find(std::string(path));
        given != given_.end()) {
      if (given->second.empty()) {
        noted_error_ = dos_error::kPathNotFound;
        noted_words_ = NamesakeWords(Utf8FromWide(WideFromCp437(path)));
        return dos_error::kPathNotFound;
      }
      *host = given->second;
      return dos_error::kNone;
    }
    WinPlace place;
    if (!drives_.Locate(path, &place)) return dos_error::kPathNotFound;
    if (place.names.empty()) return dos_error::kAccessDenied;  // a root
    if (followed) TakeFollowed(&place);
    std::string namesake;
    *host = Resolve(place, &namesake);
    if (!namesake.empty()) {
      noted_error_ = dos_error::kPathNotFound;
      noted_words_ = NamesakeWords(namesake);
      return dos_error::kPathNotFound;
    }
    return dos_error::kNone;
  }

  // The longest way into `place` that was followed, taken as Windows
  // spells it.
  void TakeFollowed(WinPlace* place) const {
    for (std::size_t count = followed_.empty() ? 0 : place->names.size();
         count > 0; --count) {
      const auto it = followed_.find(FollowKey(*place, count));
      if (it == followed_.end()) continue;
      place->base = it->second;
      place->names.erase(place->names.begin(),
                         place->names.begin() + static_cast<long>(count));
      place->host_names =
          place->host_names > count ? place->host_names - count : 0;
      return;
    }
  }

  int Open(std::string_view path, Access access, bool append,
           std::unique_ptr<DosFile>* file) {
    std::wstring host;
    // Only what is read goes through the folders followed: the log the
    // walk found. What is written never does.
    const int error = Locate(path, access == Access::kRead, &host);
    if (error != dos_error::kNone) return error;
    // A read-only file is refused for writing by its attribute, whoever
    // runs the program (under wine, root may write it all the same).
    if (access != Access::kRead) {
      const DWORD attributes = GetFileAttributesW(host.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return dos_error::kAccessDenied;
      }
    }
    const DWORD rights = access == Access::kRead ? GENERIC_READ
                         : access == Access::kWrite
                             ? GENERIC_WRITE
                             : GENERIC_READ | GENERIC_WRITE;
    const HANDLE handle =
        CreateFileW(host.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return DosErrorFromWindows(GetLastError());
    }
    // Only files: a device name (CON, NUL) is not a file here.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return dos_error::kAccessDenied;
    }
    if (append) {
      LARGE_INTEGER zero{};
      SetFilePointerEx(handle, zero, nullptr, FILE_END);
    }
    marks_.Add(path, "file " + IdentityOfHandle(handle), NameIdentityOf(host));
    *file = std::make_unique<WinFile>(handle, access);
    return dos_error::kNone;
  }

  // What the file about to be replaced at `host` is checked against: the
  // other files of the run, as they were when the run opened or made them.
  int RefuseOtherRunFile(std::string_view path, const std::wstring& host) {
    const std::string other = marks_.OtherFileOfTheRun(
        path, IdentityOfFile(host), NameIdentityOf(host));
    if (other.empty()) return dos_error::kNone;
    noted_error_ = dos_error::kAccessDenied;
    noted_words_ = "access denied: it is also " + other;
    return dos_error::kAccessDenied;
  }

  WinDrives drives_;
  // The Windows paths as the user gave them, by the DOS paths DosPathOf
  // made of them; empty for a DOS path that two of them share.
  std::unordered_map<std::string, std::wstring> given_;
  // Each file the run opened or made, as it was then.
  RunFileMarks marks_;
  // The Windows paths of the folders followed, by their keys (FollowKey):
  // the way to the last one, for searches and reads.
  std::unordered_map<std::string, std::wstring> followed_;
  // The words of the last failure that has them.
  int noted_error_ = dos_error::kNone;
  std::string noted_words_;
};

}  // namespace

uint8_t DosAttributes(unsigned long windows_attributes) {
  auto attr = static_cast<uint8_t>(windows_attributes & kDosBits);
  if ((windows_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (windows_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    attr |= dos_attr::kSystem;
  }
  return attr;
}

std::unique_ptr<FileSystem> CreateWindowsFileSystem(WinDrives drives) {
  return std::make_unique<WinFileSystem>(std::move(drives));
}

}  // namespace trwk
