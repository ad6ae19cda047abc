/*
 * Gives tests a real directory on the host's disk, made by the constructor and deleted by the
 * destructor. The methods between resolve their names against its root through Path. Failed setup
 * throws, while Exists and Read answer false or an empty string.
 */
#include "support/temp_tree.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace trwk::testing {

TempTree::TempTree() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "trwk-test.XXXXXX").string();
  // mkdtemp fills in the six X's inside pattern itself, so root_ can only be taken from it
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  root_ = pattern;
}

TempTree::~TempTree() {
  // Passing an error_code keeps these calls from throwing; an exception leaving a destructor would
  // end the test program.
  std::error_code ignored;
  // Permissions a test took away are given back so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root_, std::filesystem::directory_options::skip_permission_denied,
           ignored);
       it != std::filesystem::recursive_directory_iterator();
       it.increment(ignored)) {
    // is_directory follows links, so the symlink test keeps the change off a link's target. Access
    // returns before the increment that descends into the directory.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(root_, ignored);
}

void TempTree::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void TempTree::MakeDir(std::string_view relative) const {
  std::filesystem::create_directories(Path(relative));
}

bool TempTree::Exists(std::string_view relative) const {
  std::error_code ignored;
  return std::filesystem::exists(Path(relative), ignored);
}

std::string TempTree::Read(std::string_view relative) const {
  return ReadHostFile(Path(relative));
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace trwk::testing
