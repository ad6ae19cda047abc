#ifndef TARNOWICK_TESTS_SUPPORT_TEMP_TREE_H_
#define TARNOWICK_TESTS_SUPPORT_TEMP_TREE_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace trwk::testing {

// A fresh directory under the system's temporary directory, removed again
// with everything in it when the object goes.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Path(std::string_view relative) const {
    return root_ / relative;
  }

  // Writes `bytes` to `relative`, making the directories on the way.
  void Write(std::string_view relative, std::string_view bytes) const;
  void MakeDir(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // The whole file, or "" when it cannot be read.
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

// The whole content of a host file, or "" when it cannot be read.
std::string ReadHostFile(const std::filesystem::path& path);

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_TEMP_TREE_H_
