/*
 * Ends a run by throwing a RunEnded that carries the exit code, trailer and failure to its
 * catcher. For a failed file operation, RaiseRuntimeError builds these and hands them to EndRun.
 */
#include "base/run_end.h"

#include <cstdio>
#include <utility>

namespace trwk {

void EndRun(int exit_code, std::string trailer, Failure failure) {
  throw RunEnded{exit_code, std::move(trailer), std::move(failure), {}};
}

std::string RuntimeErrorReport(int error, uint16_t segment, uint16_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                error, segment, offset);
  return text;
}

std::string_view FileOpWords(uint16_t offset) {
  switch (offset) {
    case place::kCreate:
    case place::kOpenAppend:
    case place::kWrite:
      return "can't write";
    case place::kOpenRead:
    case place::kRead:
      return "can't read";
    case place::kClose:
      return "can't close";
    case place::kPaint:
      return "can't draw";
    default:
      return "can't open";
  }
}

void RaiseRuntimeError(int error, uint16_t segment, uint16_t offset,
                       std::string_view file, std::string_view reason) {
  // Only the exit code is cut to one byte; the report and the failure keep the whole number. Error
  // 261 would exit with 5.
  EndRun(error & 0xFF, RuntimeErrorReport(error, segment, offset),
         Failure{std::string(FileOpWords(offset)), std::string(file), error,
                 std::string(reason)});
}

}  // namespace trwk
