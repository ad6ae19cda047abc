#ifndef TARNOWICK_TESTS_SUPPORT_REPORT_SCHEMA_H_
#define TARNOWICK_TESTS_SUPPORT_REPORT_SCHEMA_H_

// Checks a JSON report against the schema kept with the program
// (doc/tarnowick-report.schema.json) with Python's jsonschema: every JSON
// document a test makes goes through it.
//
//   EXPECT_TRUE(testing::MatchesReportSchema(json));
//
// It starts python3, so a test program that uses it runs on Linux only:
// a test of a folder the Windows build also tests includes
// support/temp_tree.h as well, which keeps it on Linux.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifndef TRWK_SOURCE_DIR
#error "the test program must define TRWK_SOURCE_DIR"
#endif

namespace trwk::testing {

inline ::testing::AssertionResult MatchesReportSchema(std::string_view json) {
  const std::string source = TRWK_SOURCE_DIR;
  static int documents = 0;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("trwk-report-" + std::to_string(getpid()) + "-" +
       std::to_string(++documents) + ".json");
  {
    std::ofstream out(path, std::ios::binary);
    out << json;
  }
  const std::string command =
      "python3 '" + source + "/tests/support/validate_report.py' '" + source +
      "/doc/tarnowick-report.schema.json' '" + path.string() + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return ::testing::AssertionFailure() << "no python3";
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  const int status = pclose(pipe);
  std::filesystem::remove(path);
  if (status != 0) {
    return ::testing::AssertionFailure()
           << "not a valid report: " << output << "\n"
           << json;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_REPORT_SCHEMA_H_
