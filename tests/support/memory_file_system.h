#ifndef TARNOWICK_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define TARNOWICK_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system.h"

namespace trwk::testing {

// DOS drives held in memory, for tests. Paths are compared without regard
// to case; "\" and "/" both separate; a path without a drive or without a
// leading "\" is taken from the current directory; "." and ".." are
// understood. Entries keep the spelling they were made with, and searches
// report them in the order they were made (as DOS directories do).
//
// Searches follow the DOS attribute rule: an entry is reported when its
// hidden, system and directory bits all lie within the mask. As on the
// host, "." and ".." are never reported. Patterns are an exact name or
// "*.*" ("*" too).
//
// Every handle works on its own copy of the file; what it wrote replaces
// the file when it is closed, and only if no write failed.
class MemoryFileSystem : public FileSystem {
 public:
  // The operations a failure can be injected into.
  enum class Op {
    kCreate,
    kOpenRead,
    kOpenReadWrite,
    kOpenAppend,
    kReadRecord,
    kRead,
    kWrite,
    kClose,
    kSize,  // kInvalidFunction: a file with no size of its own (a pipe)
  };

  // `current_directory` as DOS shows it, e.g. "C:\\MAIL".
  explicit MemoryFileSystem(std::string current_directory = "C:\\");

  // Makes a file (and any missing directories above it). Attributes are
  // dos_attr bits; kArchive is what an ordinary new file has.
  void AddFile(std::string_view path, std::string_view contents,
               uint8_t attr = dos_attr::kArchive);
  void AddDirectory(std::string_view path, uint8_t attr = dos_attr::kDirectory);
  // A drive with nothing on it yet; the current directory's drive and the
  // drive of every added entry exist already.
  void AddDrive(char letter);

  bool Exists(std::string_view path) const;
  // The file's bytes; empty when there is no such file.
  std::string Contents(std::string_view path) const;
  std::optional<uint8_t> Attributes(std::string_view path) const;
  void SetAttributes(std::string_view path, uint8_t attr);

  // The next call of `op` fails with `error` (and changes nothing).
  void FailNext(Op op, int error) { failures_[op] = error; }
  // The next FindFirst reports nothing, as a failed search does.
  void FailNextSearch() { fail_next_search_ = true; }
  // Bytes left on every drive; a write that needs more stops short with
  // error 101. Unlimited at first.
  void set_free_space(std::size_t bytes) { free_space_ = bytes; }

  // Host paths: `host_root` (absolute, "/" separators) is drive `letter`'s
  // root on the host, for DosPathOf; relative host paths are taken from
  // `host_working_directory`. No drive has a host root at first.
  void MapHostDirectory(char letter, std::string host_root) {
    host_roots_[letter] = std::move(host_root);
  }
  void set_host_working_directory(std::string directory) {
    host_working_directory_ = std::move(directory);
  }

  // Handles neither closed nor destroyed yet.
  int open_files() const { return open_files_; }

  // FileSystem
  std::string CurrentDirectory() override { return current_directory_; }
  std::unique_ptr<DirSearch> FindFirst(std::string_view path_pattern,
                                       uint8_t attr_mask) override;
  int Create(std::string_view path, std::unique_ptr<DosFile>* file) override;
  int OpenRead(std::string_view path, std::unique_ptr<DosFile>* file) override;
  int OpenReadWrite(std::string_view path,
                    std::unique_ptr<DosFile>* file) override;
  int OpenAppend(std::string_view path,
                 std::unique_ptr<DosFile>* file) override;
  // Drives in memory have no name on the host.
  std::string HostPath(std::string_view) override { return ""; }
  std::string DosPathOf(std::string_view host_path) override;

 private:
  class MemoryFile;
  friend class MemoryFile;

  struct Node {
    std::string key;     // the canonical path, upper case
    std::string parent;  // the parent's key
    std::string name;    // the last part as it was spelt
    uint8_t attr = 0;
    std::string data;
  };

  // "C:\DIR\FILE" in upper case; the root is "C:\".
  std::string Canonical(std::string_view path) const;
  static std::string ParentOf(const std::string& key);
  Node* Find(const std::string& key);
  const Node* Find(const std::string& key) const;
  bool DirectoryExists(const std::string& key) const;
  Node& Make(const std::string& key, std::string_view spelt_name, uint8_t attr);
  void MakeParents(const std::string& key);
  // Takes an injected failure of `op`, or 0.
  int TakeFailure(Op op);
  int Open(Op op, std::string_view path, bool write, bool append,
           std::unique_ptr<DosFile>* file);
  void Commit(const std::string& key, std::string_view spelt_name,
              std::string data, bool created);

  std::string current_directory_;
  std::vector<Node> nodes_;  // in the order they were made
  std::vector<char> drives_;
  std::map<Op, int> failures_;
  bool fail_next_search_ = false;
  std::optional<std::size_t> free_space_;
  int open_files_ = 0;
  std::map<char, std::string> host_roots_;
  std::string host_working_directory_ = "/";
};

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
