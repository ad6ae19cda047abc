#ifndef TARNOWICK_DOSFS_HOST_PATH_H_
#define TARNOWICK_DOSFS_HOST_PATH_H_

#include <string>
#include <string_view>

namespace trwk {

// Appends "/" and `name` to the host path `path`; no second "/" after a
// path that ends in one (the root "/").
inline void AppendHostName(std::string* path, std::string_view name) {
  if (path->empty() || path->back() != '/') *path += '/';
  *path += name;
}

// `dir` + "/" + `name`, for a `dir` that may be "/".
inline std::string JoinHost(std::string dir, std::string_view name) {
  AppendHostName(&dir, name);
  return dir;
}

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_HOST_PATH_H_
