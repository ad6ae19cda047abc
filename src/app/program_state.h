#ifndef TARNOWICK_APP_PROGRAM_STATE_H_
#define TARNOWICK_APP_PROGRAM_STATE_H_

#include <string>

#include "config/config_record.h"
#include "loganalysis/speed_counters.h"
#include "report/totals_screen.h"

namespace trwk {

// Everything a run keeps from step to step; all zero or empty at the start.
// Each step is handed only the items it reads or writes.
struct ProgramState {
  std::string start_directory;
  ConfigRecord config;
  std::string scan_root;
  std::string log_path;
  CurrentCall current_call;
  SpeedCounters speed_counters{};
  SpeedPercents speed_percents{};
};

}  // namespace trwk

#endif  // TARNOWICK_APP_PROGRAM_STATE_H_
