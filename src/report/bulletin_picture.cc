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
                      place::kPaint, file_name, painter.FailureReason());
  }
  std::unique_ptr<DosFile> file;
  CheckFileOp(files.Create(file_name, &file), place::kPictureFile,
              place::kCreate, file_name);
  CheckFileOp(file->Write(png), place::kPictureFile, place::kWrite, file_name);
  CheckFileOp(file->Close(), place::kPictureFile, place::kClose, file_name);
}

}  // namespace trwk
