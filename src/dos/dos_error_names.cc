/*
 * Puts a DOS error number into words for a message. A constant table is searched from the top, and
 * a number it lacks is spelled out in digits, so the result is never empty.
 */
#include "dos/dos_error_names.h"

#include <string_view>

namespace trwk {

namespace {

struct ErrorWords {
  int error;
  std::string_view words;
};

// The DOS errors the file services report.
constexpr ErrorWords kErrorWords[] = {
    {dos_error::kFileNotFound, "file not found"},
    {dos_error::kPathNotFound, "path not found"},
    {dos_error::kTooManyOpenFiles, "too many open files"},
    {dos_error::kAccessDenied, "access denied"},
    {dos_error::kInvalidHandle, "invalid file handle"},
    {dos_error::kReadError, "file shorter than a record"},
    {dos_error::kWriteError, "disk full"},
    {dos_error::kWriteProtected, "disk write-protected"},
    {dos_error::kUnknownUnit, "unknown unit"},
    {dos_error::kNotReady, "drive not ready"},
    {dos_error::kUnknownCommand, "unknown command"},
    {dos_error::kDataError, "data error"},
    {dos_error::kSeekError, "seek error"},
    {dos_error::kUnknownMedia, "unknown media type"},
    {dos_error::kSectorNotFound, "sector not found"},
    {dos_error::kWriteFault, "device write fault"},
    {dos_error::kReadFault, "device read fault"},
    {dos_error::kGeneralFailure, "general failure"},
};

}  // namespace

std::string DosErrorWords(int error) {
  // The first entry that matches ends the search, so a second entry with the same number would
  // never be reached; the order of the entries is otherwise free.
  for (const ErrorWords& entry : kErrorWords) {
    if (entry.error == error) return std::string(entry.words);
  }
  return "DOS error " + std::to_string(error);
}

}  // namespace trwk
