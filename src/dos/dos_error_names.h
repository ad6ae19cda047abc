#ifndef TARNOWICK_DOS_DOS_ERROR_NAMES_H_
#define TARNOWICK_DOS_DOS_ERROR_NAMES_H_

#include <string>

#include "ports/file_system.h"

namespace trwk {

// The device errors, 150 plus the driver's error code, that a host's error
// can stand for. Each host's adapter maps its own error codes onto these
// and onto the numbers of ports/file_system.h.
namespace dos_error {
inline constexpr int kWriteProtected = kDeviceBase + 0;
inline constexpr int kUnknownUnit = kDeviceBase + 1;
inline constexpr int kNotReady = kDeviceBase + 2;
inline constexpr int kUnknownCommand = kDeviceBase + 3;
inline constexpr int kDataError = kDeviceBase + 4;  // the data check failed
inline constexpr int kSeekError = kDeviceBase + 6;
inline constexpr int kUnknownMedia = kDeviceBase + 7;
inline constexpr int kSectorNotFound = kDeviceBase + 8;
inline constexpr int kWriteFault = kDeviceBase + 10;
inline constexpr int kReadFault = kDeviceBase + 11;
}  // namespace dos_error

// A DOS error number in words ("access denied"; "DOS error 99" for a number
// without a name).
std::string DosErrorWords(int error);

}  // namespace trwk

#endif  // TARNOWICK_DOS_DOS_ERROR_NAMES_H_
