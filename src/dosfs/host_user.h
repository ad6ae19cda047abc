#ifndef TARNOWICK_DOSFS_HOST_USER_H_
#define TARNOWICK_DOSFS_HOST_USER_H_

#include <string>

namespace trwk {

// The login name of the user the process runs as (its effective user),
// as chown(1) takes it: "fido"; the user's number where the system has no
// name for it.
std::string HostUserName();

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_HOST_USER_H_
