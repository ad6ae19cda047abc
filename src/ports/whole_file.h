#ifndef TARNOWICK_PORTS_WHOLE_FILE_H_
#define TARNOWICK_PORTS_WHOLE_FILE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/run_end.h"
#include "ports/file_system.h"

namespace trwk {

// Where each operation of writing one whole file stands, for the run-time
// error report's "SSSS:OOOO": the file's own segment, and the offset of each
// operation.
struct WholeFilePlaces {
  uint16_t segment;
  uint16_t create;
  uint16_t write;
  uint16_t close;
};

// The places of a file written whole at `segment`, its operations at their
// usual offsets.
constexpr WholeFilePlaces WholeFilePlacesOf(uint16_t segment) {
  return {segment, place::kCreate, place::kWrite, place::kClose};
}

// Writes `bytes` as the whole of the file `path`: Create, one Write, Close.
// Any file of that name is replaced only once the new one is written whole
// and closed. A failing operation ends the run with the run-time error
// report at its place in `places`, and leaves the old file as it was.
// `check_break`, when given, is called before the new file replaces the
// old one; a break it ends the run with leaves the old file as it was too
// (the new one is dropped unclosed).
inline void WriteWholeFile(FileSystem& files, std::string_view path,
                           std::string_view bytes,
                           const WholeFilePlaces& places,
                           const std::function<void()>& check_break = {}) {
  std::unique_ptr<DosFile> file;
  CheckFileOp(files.Create(path, &file), places.segment, places.create, path);
  CheckFileOp(file->Write(bytes), places.segment, places.write, path);
  if (check_break) check_break();
  CheckFileOp(file->Close(), places.segment, places.close, path);
}

}  // namespace trwk

#endif  // TARNOWICK_PORTS_WHOLE_FILE_H_
