#ifndef TARNOWICK_TESTS_HOST_DOS_TEST_SUPPORT_H_
#define TARNOWICK_TESTS_HOST_DOS_TEST_SUPPORT_H_

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dosfs/host_files.h"
#include "ports/file_system.h"

namespace trwk::testing {

// Exit codes of a child that could not do what the test needs.
inline constexpr int kChildCannotSetUp = 77;
inline constexpr int kChildTimedOut = -1;
inline constexpr int kChildCrashed = -2;

// Runs `body` in a child process and gives back its result (0 to 255). A
// child still running after `timeout` is killed: a hang fails the test
// instead of stopping the test run.
inline int RunInChild(
    const std::function<int()>& body,
    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  if (pid < 0) return kChildCrashed;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return kChildTimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kChildCrashed;
}

// The same, with the child running as the unprivileged user "nobody" (or
// as the test's own user when that is not root already). The child gives
// kChildCannotSetUp when it cannot drop its privileges.
inline int RunAsNobody(const std::function<int()>& body) {
  return RunInChild([&] {
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
          setuid(kNobody) != 0) {
        return kChildCannotSetUp;
      }
    }
    return body();
  });
}

// Lets everyone into `dir`, and with `writable` write in it too.
inline void OpenUp(const std::filesystem::path& dir, bool writable = false) {
  chmod(dir.c_str(), writable ? 0777 : 0755);
}

// Drive roots with C: on `c`, and nothing else.
inline DriveRoots DriveC(const std::filesystem::path& c) {
  DriveRoots roots;
  roots[2] = c.string();
  return roots;
}

// Every entry a search reports, in order.
inline std::vector<DirEntry> SearchAll(FileSystem& files, std::string_view text,
                                       uint8_t mask) {
  std::vector<DirEntry> found;
  auto search = files.FindFirst(text, mask);
  DirEntry entry;
  while (search->Next(&entry)) found.push_back(entry);
  return found;
}

inline std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  return names;
}

// The log search's walk: in each directory first the log name with the
// archive mask, then "*.*" with the directory mask, entering every
// directory; texts cut at 79 characters. Gives every match, in order, and
// counts the directories searched.
inline void WalkLikeLogSearch(FileSystem& files, std::string* path,
                              std::string_view log_name,
                              std::vector<std::string>* matches,
                              long* directories) {
  constexpr std::size_t kMaxText = 79;
  ++*directories;
  auto cut = [](std::string text) {
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
  };
  DirEntry entry;
  for (auto s = files.FindFirst(cut(*path + std::string(log_name)),
                                dos_attr::kArchive);
       s->Next(&entry);) {
    matches->push_back(*path + entry.name);
  }
  const std::size_t length = path->size();
  for (auto s = files.FindFirst(cut(*path + "*.*"), dos_attr::kDirectory);
       s->Next(&entry);) {
    if ((entry.attr & dos_attr::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    *path += entry.name;
    files.Follow(*path, entry);
    *path += '\\';
    WalkLikeLogSearch(files, path, log_name, matches, directories);
    path->resize(length);
  }
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_HOST_DOS_TEST_SUPPORT_H_
