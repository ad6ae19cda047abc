#include "config/config_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/run_end.h"
#include "ports/whole_file.h"

namespace trwk {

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
  CheckFileOp(files.OpenReadWrite(kConfigFileName, &file), place::kConfigFile,
              place::kOpenReadWrite, kConfigFileName);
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
  WriteWholeFile(files, kConfigFileName,
                 std::string_view(reinterpret_cast<const char*>(image.data()),
                                  image.size()),
                 WholeFilePlacesOf(place::kConfigFile));
}

}  // namespace trwk
