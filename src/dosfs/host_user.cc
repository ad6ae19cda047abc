#include "dosfs/host_user.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace trwk {

namespace {

// Room for the password entry's strings when the system does not say.
constexpr long kDefaultEntrySize = 16384;

}  // namespace

std::string HostUserName() {
  const uid_t uid = geteuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = kDefaultEntrySize;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr &&
      found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace trwk
