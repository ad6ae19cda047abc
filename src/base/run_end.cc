#include "base/run_end.h"

#include <cstdio>
#include <utility>

namespace trwk {

void EndRun(int exit_code, std::string trailer) {
  throw RunEnded{exit_code, std::move(trailer)};
}

std::string RuntimeErrorReport(int error, uint16_t segment, uint16_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                error, segment, offset);
  return text;
}

void RaiseRuntimeError(int error, uint16_t segment, uint16_t offset) {
  EndRun(error & 0xFF, RuntimeErrorReport(error, segment, offset));
}

}  // namespace trwk
