#include "report/bulletin_picture.h"

#include <string>

#include "base/run_end.h"
#include "ports/whole_file.h"

namespace trwk {

void ExportAnsiToPng(std::string_view ansi, AnsiPainter& painter,
                     FileSystem& files, std::string_view file_name,
                     const std::function<void()>& check_break) {
  // Drawn before the file is touched, so a failed drawing leaves it alone.
  std::string png;
  if (!painter.PaintPng(ansi, &png)) {
    RaiseRuntimeError(dos_error::kGeneralFailure, place::kPictureFile,
                      place::kPaint, file_name, painter.FailureReason());
  }
  WriteWholeFile(files, file_name, png, WholeFilePlacesOf(place::kPictureFile),
                 check_break);
}

}  // namespace trwk
