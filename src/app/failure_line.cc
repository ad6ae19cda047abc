/*
 * Puts a Failure into words in two layers. FailureWords joins the parts that are present;
 * FailureLine puts the program's name in front and sends the result through EscapeControls, so a
 * name read from the disk cannot steer the terminal.
 */
#include "app/failure_line.h"

#include "base/cp437.h"
#include "dos/dos_error_names.h"
#include "dos/dos_path.h"

namespace trwk {

namespace {

constexpr std::string_view kProgramName = "tarnowick";

void AppendEscaped(std::string* out, unsigned char byte) {
  // Byte 0x1B comes out as \x1B: the high half 1 and the low half 11 each pick one digit.
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out->append("\\x");
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 0x0F]);
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Goes byte by byte, not character by character: C2 9B becomes \xC2\x9B, while C2 A9 passes
  // through unchanged, as does a C2 with nothing after it.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(&out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control in UTF-8 (U+0080 to U+009F): some terminals act on
      // it as they do on ESC [.
      AppendEscaped(&out, byte);
      // Steps over the second byte as well; otherwise the next turn would copy it out raw.
      AppendEscaped(&out, static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string FailureWords(const Failure& failure, FileSystem& files,
                         std::string_view current_directory) {
  if (failure.what.empty()) return "";
  std::string line = failure.what;
  std::string drive_words;
  if (!failure.file.empty()) {
    const std::string dos = FullDosPath(failure.file, current_directory);
    // The DOS name in UTF-8, as the JSON report has it; the host's name
    // below is the host's own bytes.
    line.append(" ").append(Cp437HighToUtf8(dos));
    const std::string host = files.HostPath(failure.file);
    if (!host.empty()) line.append(" (").append(host).append(")");
    // Asked for here, where the DOS path is known, but added at the very end, after the error and
    // the reason.
    drive_words = files.DriveWords(dos);
  }
  if (failure.error != 0) {
    const std::string host_words = files.HostErrorWords(failure.error);
    line.append(": ").append(host_words.empty() ? DosErrorWords(failure.error)
                                                : host_words);
  }
  if (!failure.reason.empty()) line.append(": ").append(failure.reason);
  if (!drive_words.empty()) line.append(": ").append(drive_words);
  return line;
}

std::string FailureLine(const Failure& failure, FileSystem& files,
                        std::string_view current_directory) {
  if (failure.what.empty()) return "";
  // The line end is added after escaping, since inside it would turn into \x0A.
  return EscapeControls(std::string(kProgramName) + ": " +
                        FailureWords(failure, files, current_directory)) +
         "\n";
}

}  // namespace trwk
