#include "report/bulletin_picture.h"

#include <memory>
#include <string>

#include "base/run_end.h"

namespace trwk {

void ExportAnsiToPng(std::string_view ansi, AnsiPainter& painter,
                     FileSystem& files, std::string_view file_name) {
  // Drawn before the file is touched, so a failed drawing leaves it alone.
  std::string png;
  if (!painter.PaintPng(ansi, &png)) {
    RaiseRuntimeError(dos_error::kGeneralFailure, place::kPictureFile,
                      place::kPaint);
  }
  std::unique_ptr<DosFile> file;
  CheckFileOp(files.Create(file_name, &file), place::kPictureFile,
              place::kCreate);
  CheckFileOp(file->Write(png), place::kPictureFile, place::kWrite);
  CheckFileOp(file->Close(), place::kPictureFile, place::kClose);
}

}  // namespace trwk
