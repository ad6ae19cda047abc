#ifndef TARNOWICK_TESTS_SUPPORT_CONFIG_RECORD_BYTES_H_
#define TARNOWICK_TESTS_SUPPORT_CONFIG_RECORD_BYTES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace trwk::testing {

// TRWK.CFG's one 45-byte record: LogName[8], GraphChar (16 bits, low byte
// first), AnsiFile[12], AnsiPath[20], each text after its length byte.
inline std::string ConfigRecordBytes(std::string_view log_name,
                                     int16_t graph_char,
                                     std::string_view ansi_file,
                                     std::string_view ansi_path) {
  std::string record;
  auto counted = [&record](std::string_view text, std::size_t capacity) {
    record.push_back(static_cast<char>(text.size()));
    record.append(text);
    record.append(capacity - text.size(), '\0');
  };
  counted(log_name, 8);
  const auto bits = static_cast<uint16_t>(graph_char);
  record.push_back(static_cast<char>(bits & 0xFF));
  record.push_back(static_cast<char>(bits >> 8));
  counted(ansi_file, 12);
  counted(ansi_path, 20);
  return record;
}

// The stored record most runs start from: LogName Dbridge, GraphChar 178,
// AnsiFile TRWK.ANS, AnsiPath as given.
inline std::string ConfigBytes(std::string_view ansi_path) {
  return ConfigRecordBytes("Dbridge", 178, "TRWK.ANS", ansi_path);
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_CONFIG_RECORD_BYTES_H_
