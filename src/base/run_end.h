#ifndef TARNOWICK_BASE_RUN_END_H_
#define TARNOWICK_BASE_RUN_END_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trwk {

// What ended a run early, in words, for the plain line on standard error
// ("tarnowick: can't write C:\BBS\TRWK.ANS (/srv/bbs/TRWK.ANS): access
// denied"). Empty after a normal end or a break.
struct Failure {
  Failure() = default;
  Failure(std::string what_happened, std::string dos_path = {},  // NOLINT
          int dos_error = 0, std::string more = {})
      : what(std::move(what_happened)),
        file(std::move(dos_path)),
        error(dos_error),
        reason(std::move(more)) {}

  // Words in UTF-8, a DOS name among them already so («can't find
  // Dbrïdge.log on drive»).
  std::string what;    // "can't write", "no connects found in the log"
  std::string file;    // the DOS path concerned, as the program named it
  int error = 0;       // the DOS error number; 0: none
  std::string reason;  // what lies behind the error, when known; else empty
};

// Carries the end of a run out of whatever step ended it, up to RunProgram
// (and so to main or to a test). Nothing but EndRun throws it.
struct RunEnded {
  int exit_code = 0;
  std::string trailer;  // written to standard output after the terminal
  Failure failure;
  // What failed after `failure` while the run went on (the outputs it
  // still wrote), each said on a line of its own after it.
  std::vector<Failure> more_failures;
};

// Ends the run with `exit_code`; never returns.
[[noreturn]] void EndRun(int exit_code, std::string trailer = {},
                         Failure failure = {});

// Where a failing file operation stands, for the run-time error report's
// "SSSS:OOOO". The segment names the file, the offset the operation.
namespace place {
// Segments: which file.
inline constexpr uint16_t kConfigFile = 0x0001;   // TRWK.CFG
inline constexpr uint16_t kFreqLog = 0x0002;      // DBFreq.log
inline constexpr uint16_t kMailerLog = 0x0003;    // the mailer's log
inline constexpr uint16_t kAnsiFile = 0x0004;     // the ANSI report
inline constexpr uint16_t kPictureFile = 0x0005;  // its PNG picture
inline constexpr uint16_t kPageFile = 0x0006;     // its web page
inline constexpr uint16_t kJsonFile = 0x0007;     // the JSON report
// Offsets: which operation.
inline constexpr uint16_t kCreate = 0x0010;
inline constexpr uint16_t kOpenRead = 0x0020;
inline constexpr uint16_t kOpenReadWrite = 0x0030;
inline constexpr uint16_t kOpenAppend = 0x0040;
inline constexpr uint16_t kRead = 0x0050;
inline constexpr uint16_t kWrite = 0x0060;
inline constexpr uint16_t kClose = 0x0070;
inline constexpr uint16_t kPaint = 0x0080;  // drawing the picture
}  // namespace place

// The text "Runtime error NNN at SSSS:OOOO.\r\n".
std::string RuntimeErrorReport(int error, uint16_t segment, uint16_t offset);

// What a failed operation at `offset` could not do, in words: "can't
// write" and the like.
std::string_view FileOpWords(uint16_t offset);

// Ends the run with the run-time error report; the error number is the exit
// code. `file` is the DOS path the operation was made on; `reason`, when
// given, what lies behind the error, for the line on standard error. Never
// returns.
[[noreturn]] void RaiseRuntimeError(int error, uint16_t segment,
                                    uint16_t offset, std::string_view file,
                                    std::string_view reason = {});

// Tests a file operation's result right after it was made; `file` is the
// DOS path it was made on.
inline void CheckFileOp(int error, uint16_t segment, uint16_t offset,
                        std::string_view file) {
  if (error != 0) RaiseRuntimeError(error, segment, offset, file);
}

}  // namespace trwk

#endif  // TARNOWICK_BASE_RUN_END_H_
