#ifndef TARNOWICK_TESTS_E2E_RUN_STEPS_H_
#define TARNOWICK_TESTS_E2E_RUN_STEPS_H_

// What the whole-run tests share: the sample week's log and the results it
// must give (tests/e2e/golden/), a clock fixed on the morning of Tuesday
// July 6, 1993, and byte-for-byte comparison of result files.
//
// The golden files are what a first run with the answers Dbridge (the
// default), 219, C:\BBS and BULLETIN.ANS leaves on a node whose log is
// golden/DBRIDGE.LOG. TRWK_UPDATE_GOLDEN=1 writes them anew from a run;
// check them by eye before keeping them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {

// The clock of every whole run: a Tuesday morning.
inline constexpr std::string_view kRunMoment = "1993-07-06 09:30:00";

inline std::string GoldenPath(std::string_view name) {
  return SourceDir() + "/tests/e2e/golden/" + std::string(name);
}

inline std::string ReadGolden(std::string_view name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  if (!in) throw std::runtime_error("no golden file " + GoldenPath(name));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The clock at kRunMoment. `fast`: it runs ten times faster, and so do the
// program's pauses (3 s title, 4 s notice, 3 s abort box), for runs whose
// pauses are not under test. UTC, so that the date is the same everywhere.
inline void FixClock(SessionOptions* options, bool fast) {
  options->fake_time = std::string(kRunMoment) + (fast ? " x10" : "");
  // The pauses are timed by the monotonic clock: speed it up as well.
  if (fast) options->env.emplace_back("DONT_FAKE_MONOTONIC", "0");
  options->env.emplace_back("TZ", "UTC");
}

// The fake clock of `options` (and the rest of its environment) as
// "NAME=value" settings for env(1), taken out of `options`: for a program
// that the session starts through another, which must not run on the fake
// clock (libfaketime keeps shared state that a program leaving by _exit,
// as sh does, or changing its user leaves behind or cannot open).
inline std::vector<std::string> TakeFakeClock(SessionOptions* options) {
  std::vector<std::string> settings;
  for (const auto& [name, value] : options->env) {
    settings.push_back(name + "=" + value);
  }
  for (const auto& dir : std::filesystem::directory_iterator("/usr/lib")) {
    const auto library = dir.path() / "faketime" / "libfaketime.so.1";
    if (std::filesystem::exists(library)) {
      settings.push_back("LD_PRELOAD=" + library.string());
    }
  }
  settings.push_back("FAKETIME=@" + options->fake_time);
  const char* asan = std::getenv("ASAN_OPTIONS");
  settings.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                     (asan ? ":" : "") + "verify_asan_link_order=0");
  options->fake_time.clear();
  return settings;
}

// The sample week's log, planted on a node as `relative`.
inline void PlantLog(const TempDir& node, std::string_view relative) {
  node.Write(relative, ReadGolden("DBRIDGE.LOG"));
}

// DBFreq.log with the time on its second line set to the fixed clock's
// 9:30:00 a.m., once that line is checked to be 20 blanks, the date, five
// blanks and a time within the first ten minutes of the run (the clock runs
// on while the user answers). Anything else is returned unchanged, for the
// comparison to show.
inline std::string WithRunTimeFixed(std::string freq_log) {
  static const std::regex kDateLine(
      "^( {20}Tuesday July 6, 1993 {5})9:3[0-9]:[0-5][0-9] a\\.m\\.\r\n");
  const std::size_t start = freq_log.find("\r\n");
  if (start == std::string::npos) return freq_log;
  std::smatch match;
  const std::string rest = freq_log.substr(start + 2);
  if (!std::regex_search(rest, match, kDateLine)) return freq_log;
  return freq_log.substr(0, start + 2) + match[1].str() + "9:30:00 a.m.\r\n" +
         rest.substr(static_cast<std::size_t>(match.length(0)));
}

// Bytes shown readably in a failure message.
inline std::string Printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte >= 32 && byte < 127) {
      text.push_back(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

// Whether `actual` is the golden file `name`, byte for byte; on a
// difference, where it starts and the bytes around it.
inline ::testing::AssertionResult MatchesGolden(std::string_view name,
                                                const std::string& actual) {
  if (const char* update = std::getenv("TRWK_UPDATE_GOLDEN");
      update != nullptr && std::string_view(update) == "1") {
    std::ofstream(GoldenPath(name), std::ios::binary | std::ios::trunc)
        << actual;
  }
  const std::string golden = ReadGolden(name);
  if (actual == golden) return ::testing::AssertionSuccess();
  const auto first = static_cast<std::size_t>(
      std::mismatch(golden.begin(), golden.end(), actual.begin(), actual.end())
          .first -
      golden.begin());
  const std::size_t from = first < 40 ? 0 : first - 40;
  return ::testing::AssertionFailure()
         << name << ": " << actual.size() << " bytes, the golden file "
         << golden.size() << "; they differ from byte " << first
         << "\n  golden: " << Printable(golden.substr(from, 100))
         << "\n  actual: "
         << Printable(from < actual.size() ? actual.substr(from, 100) : "");
}

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_RUN_STEPS_H_
