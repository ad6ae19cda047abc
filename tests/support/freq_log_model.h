#ifndef TARNOWICK_TESTS_SUPPORT_FREQ_LOG_MODEL_H_
#define TARNOWICK_TESTS_SUPPORT_FREQ_LOG_MODEL_H_

// The file requests of a DBFreq.log summed up the plain way, as the JSON
// report should have them: the records after the five header lines, each
// file and each system (name and address) counted, the most first, equal
// counts in the byte order of their code page 437 texts, ten of each;
// texts as Unicode.

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/cp437.h"

namespace trwk::testing {

inline std::string ModelUnicode(std::string_view cp437) {
  std::string text;
  for (const char ch : cp437) {
    AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(ch)), &text);
  }
  return text;
}

inline nlohmann::json ModelRequests(const std::string& freq_log) {
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  auto field = [](const std::string& line, std::size_t from, std::size_t n) {
    return from < line.size() ? line.substr(from, n) : std::string();
  };
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < freq_log.size();) {
    std::size_t end = freq_log.find("\r\n", at);
    if (end == std::string::npos) end = freq_log.size();
    lines.push_back(freq_log.substr(at, end - at));
    at = end + 2;
  }
  std::map<std::string, int64_t> files;
  std::map<std::pair<std::string, std::string>, int64_t> systems;
  int64_t records = 0;
  for (std::size_t i = 5; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // "07/05 23:15:05  NAME...": a stamp, or none before the first call
    // (and then no name either).
    const bool stamped =
        line.substr(0, 20).find_first_not_of(' ') != std::string::npos;
    const std::size_t name_at = stamped ? 16 : 2;
    ++records;
    ++files[trimmed(field(line, name_at + 40, std::string::npos))];
    ++systems[{trimmed(field(line, name_at, 18)),
               trimmed(field(line, name_at + 22, 18))}];
  }
  std::vector<std::pair<std::string, int64_t>> file_list(files.begin(),
                                                         files.end());
  std::vector<std::pair<std::pair<std::string, std::string>, int64_t>>
      system_list(systems.begin(), systems.end());
  auto by_count = [](const auto& a, const auto& b) {
    return std::tie(b.second, a.first) < std::tie(a.second, b.first);
  };
  std::sort(file_list.begin(), file_list.end(), by_count);
  std::sort(system_list.begin(), system_list.end(), by_count);
  nlohmann::json model = {{"records", records},
                          {"files", nlohmann::json::array()},
                          {"systems", nlohmann::json::array()}};
  for (std::size_t i = 0; i < file_list.size() && i < 10; ++i) {
    model["files"].push_back({{"name", ModelUnicode(file_list[i].first)},
                              {"count", file_list[i].second}});
  }
  for (std::size_t i = 0; i < system_list.size() && i < 10; ++i) {
    model["systems"].push_back(
        {{"name", ModelUnicode(system_list[i].first.first)},
         {"address", ModelUnicode(system_list[i].first.second)},
         {"count", system_list[i].second}});
  }
  return model;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_FREQ_LOG_MODEL_H_
