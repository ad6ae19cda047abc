#include "app/failure_line.h"

#include <algorithm>

namespace trwk {

namespace {

constexpr std::string_view kProgramName = "tarnowick";

struct ErrorWords {
  int error;
  std::string_view words;
};

// The DOS errors the file services report (see ports/file_system.h); the
// device errors are 150 plus the driver's error code.
constexpr ErrorWords kErrorWords[] = {
    {dos_error::kFileNotFound, "file not found"},
    {dos_error::kPathNotFound, "path not found"},
    {dos_error::kTooManyOpenFiles, "too many open files"},
    {dos_error::kAccessDenied, "access denied"},
    {dos_error::kInvalidHandle, "invalid file handle"},
    {dos_error::kReadError, "file shorter than a record"},
    {dos_error::kWriteError, "disk full"},
    {dos_error::kDeviceBase + 0, "disk write-protected"},
    {dos_error::kDeviceBase + 1, "unknown unit"},
    {dos_error::kDeviceBase + 2, "drive not ready"},
    {dos_error::kDeviceBase + 3, "unknown command"},
    {dos_error::kDeviceBase + 4, "data error"},
    {dos_error::kDeviceBase + 6, "seek error"},
    {dos_error::kDeviceBase + 7, "unknown media type"},
    {dos_error::kDeviceBase + 8, "sector not found"},
    {dos_error::kDeviceBase + 10, "device write fault"},
    {dos_error::kDeviceBase + 11, "device read fault"},
    {dos_error::kGeneralFailure, "general failure"},
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string Join(std::string base, std::string_view name) {
  if (name.empty()) return base;
  if (base.empty() || base.back() != '\\') base += '\\';
  return base.append(name);
}

}  // namespace

std::string DosErrorWords(int error) {
  for (const ErrorWords& entry : kErrorWords) {
    if (entry.error == error) return std::string(entry.words);
  }
  return "DOS error " + std::to_string(error);
}

std::string FullDosPath(std::string_view path,
                        std::string_view current_directory) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  const std::string current(current_directory);
  if (text.size() >= 2 && text[1] == ':') {
    text[0] = Upper(text[0]);
    if (text.size() >= 3 && text[2] == '\\') return text;
    // "X:NAME" goes from X:'s current directory: the current directory on
    // its own drive, the root elsewhere.
    const bool own_drive = !current.empty() && Upper(current[0]) == text[0];
    return Join(own_drive ? current : text.substr(0, 2) + "\\",
                std::string_view(text).substr(2));
  }
  if (!text.empty() && text[0] == '\\') return current.substr(0, 2) + text;
  return Join(current, text);
}

std::string FailureLine(const Failure& failure, FileSystem& files,
                        std::string_view current_directory) {
  if (failure.what.empty()) return "";
  std::string line = std::string(kProgramName) + ": " + failure.what;
  if (!failure.file.empty()) {
    line.append(" ").append(FullDosPath(failure.file, current_directory));
    const std::string host = files.HostPath(failure.file);
    if (!host.empty()) line.append(" (").append(host).append(")");
  }
  if (failure.error != 0) {
    const std::string host_words = files.HostErrorWords(failure.error);
    line.append(": ").append(host_words.empty() ? DosErrorWords(failure.error)
                                                : host_words);
  }
  if (!failure.reason.empty()) line.append(": ").append(failure.reason);
  return line + "\n";
}

}  // namespace trwk
