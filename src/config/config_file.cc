#include "config/config_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/run_end.h"
#include "ports/whole_file.h"

namespace trwk {

namespace {

// `text` as one word for a shell: as it is when it holds nothing a shell
// reads specially, else in single quotes.
std::string ShellWord(std::string_view text) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
      "/._-+,:@%";
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) {
    return std::string(text);
  }
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

// What lies behind access denied to TRWK.CFG: the record is always opened
// to be read and written, so a record the user may only read (one made by
// a first run as root, then read by a nightly run as another user) stops
// the run. Says how to let the user write it. Empty when the host gave a
// reason of its own (a symbolic link it will not follow).
std::string NotWritableWords(FileSystem& files) {
  if (!files.HostErrorWords(dos_error::kAccessDenied).empty()) return {};
  std::string words =
      "the record must be writable by the user who runs the program";
  const std::string user = files.UserName();
  const std::string host = files.HostPath(kConfigFileName);
  if (user.empty() || host.empty()) return words;
  const std::string path = ShellWord(host);
  return words + " (" + user + "): as root, chown " + ShellWord(user) + " " +
         path + "; or, as its owner, chmod u+w " + path;
}

// Whether `name` in the current directory is a directory: it is no file,
// so the first run's questions are asked, and saving their answers there
// is denied.
bool IsDirectory(FileSystem& files, std::string_view name) {
  constexpr uint8_t kAnyEntry = dos_attr::kDirectory | dos_attr::kHidden |
                                dos_attr::kSystem | dos_attr::kArchive;
  std::unique_ptr<DirSearch> search = files.FindFirst(name, kAnyEntry);
  DirEntry entry;
  return search->Next(&entry) && (entry.attr & dos_attr::kDirectory) != 0;
}

}  // namespace

bool ConfigFileExists(FileSystem& files, std::string_view name) {
  std::unique_ptr<DirSearch> search = files.FindFirst(name, dos_attr::kArchive);
  DirEntry entry;
  const bool found = search->Next(&entry);
  // The search is run to its end; what follows does not change the answer.
  while (found && search->Next(&entry)) {
  }
  return found;
}

void LoadConfig(FileSystem& files, ConfigRecord* record) {
  std::unique_ptr<DosFile> file;
  const int open_error = files.OpenReadWrite(kConfigFileName, &file);
  if (open_error == dos_error::kAccessDenied) {
    RaiseRuntimeError(open_error, place::kConfigFile, place::kOpenReadWrite,
                      kConfigFileName, NotWritableWords(files));
  }
  CheckFileOp(open_error, place::kConfigFile, place::kOpenReadWrite,
              kConfigFileName);
  std::array<uint8_t, ConfigRecord::kSize> image{};
  const int read_error = file->ReadRecord(image.data(), image.size());
  if (read_error == dos_error::kReadError) {
    // Too short to be the record: nothing in it can be kept.
    RaiseRuntimeError(read_error, place::kConfigFile, place::kRead,
                      kConfigFileName, kStartOverWords);
  }
  CheckFileOp(read_error, place::kConfigFile, place::kRead, kConfigFileName);
  CheckFileOp(file->Close(), place::kConfigFile, place::kClose,
              kConfigFileName);
  record->SetBytes(image);
}

void SaveConfig(FileSystem& files, const ConfigRecord& record) {
  const auto& image = record.bytes();
  try {
    WriteWholeFile(files, kConfigFileName,
                   std::string_view(reinterpret_cast<const char*>(image.data()),
                                    image.size()),
                   WholeFilePlacesOf(place::kConfigFile));
  } catch (RunEnded& end) {
    Failure& failure = end.failure;
    if (!failure.what.empty() && failure.reason.empty() &&
        IsDirectory(files, kConfigFileName)) {
      failure.reason = std::string(kConfigFileName) +
                       " is a directory: " + std::string(kStartOverWords);
    }
    throw;
  }
}

}  // namespace trwk
