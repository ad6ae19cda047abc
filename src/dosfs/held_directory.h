#ifndef TARNOWICK_DOSFS_HELD_DIRECTORY_H_
#define TARNOWICK_DOSFS_HELD_DIRECTORY_H_

#include <string>
#include <string_view>

namespace trwk {

// A host directory held open, so that what is done in it later is done in
// that very directory, whatever its name leads to by then. `path` is the
// way it was reached, for messages only. One made of AT_FDCWD holds
// nothing: names in it are paths from the working directory.
class HeldDirectory {
 public:
  HeldDirectory() = default;
  HeldDirectory(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~HeldDirectory();
  HeldDirectory(HeldDirectory&& other) noexcept;
  HeldDirectory& operator=(HeldDirectory&& other) noexcept;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // `path` joined with `name`, for messages.
  std::string PathOf(std::string_view name) const;
  // A second hold on the same directory; an unheld one when the host has
  // no descriptor left.
  HeldDirectory Duplicate() const;

 private:
  int fd_ = -1;
  std::string path_;
};

// How a way through symbolic links is taken. For a file the program
// writes, a link is followed only when it belongs to this user or to the
// owner of the directory that holds it, as the kernel rules for links in a
// sticky directory, here for every name on the way: anyone else's link in
// a directory the user may write in (a shared bulletin directory) would
// lead the program's writes wherever its owner chose. What is only read
// follows any link.
enum class LinkRule { kAnyLink, kTrustedLinks };

// Holds the directory `host_path` (absolute, or relative to the working
// directory), reached one name at a time, each symbolic link on the way
// followed by `rule`. Returns a DOS error: 3 when a directory on the way
// does not exist, 5 for a link the rule refuses (with words that say so).
int HoldDirectory(std::string_view host_path, LinkRule rule,
                  HeldDirectory* held);

// The same for `host_path` taken from the held directory `from` (an
// absolute one from the root).
int HoldDirectoryFrom(const HeldDirectory& from, std::string_view host_path,
                      LinkRule rule, HeldDirectory* held);

// The entry `*name` of `*dir` after the symbolic links that it is, if any,
// followed by `rule`: on return `*dir` holds the directory of what the
// links lead to and `*name` is its name there, which is no link. It may
// not exist. Returns a DOS error.
int FollowFinalLinks(LinkRule rule, HeldDirectory* dir, std::string* name);

// Splits a host path into its directory ("." for none, "/" for the root)
// and its last name.
void SplitHostFilePath(std::string_view host_path, std::string* directory,
                       std::string* name);

}  // namespace trwk

#endif  // TARNOWICK_DOSFS_HELD_DIRECTORY_H_
