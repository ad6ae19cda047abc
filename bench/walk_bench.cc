// The log search's walk through the DOS services, against find(1) over the
// same tree: 200,000 files in 20,000 directories, made once in /tmp and
// kept for later runs. Warm cache: everything is walked once before timing.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"

// posix_spawnp takes the environment as an argument; TimeFind hands over this one, so find gets
// the benchmark's own PATH and locale.
extern char** environ;

namespace trwk {
namespace {

constexpr const char* kTreeRoot = "/tmp/trwk-walk-tree-v1";
// MakeTreeOnce writes this file last of all. A run broken off halfway leaves no mark, so the next
// run goes over the whole tree again.
constexpr const char* kDoneMark = "/tmp/trwk-walk-tree-v1/.complete";
constexpr int kAreas = 20;
constexpr int kNets = 20;         // per area: 400 in all
constexpr int kNodes = 19580;     // spread over the nets: 20,000 directories
constexpr int kFilesPerDir = 10;  // 200,000 files
// Directory numbers run from 1 to 20,000, so the logs lie in directories 997, 1994 and so on up to
// 19940: 20 logs.
constexpr int kLogEvery = 997;    // every 997th directory holds a log

void MakeFile(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

// Names of every kind: 8.3, long, mixed case, without extension.
std::string FileName(int dir_number, int i) {
  // The log takes the place of the tenth name, so a directory has ten files with or without one.
  // Its spelling rotates: directory 997 gives index 1, 1994 gives 2, 2991 gives 0. A search has to
  // ignore case to find them all.
  if (i == 9 && dir_number % kLogEvery == 0) {
    static const char* const kLogs[] = {"DBRIDGE.LOG", "dbridge.log",
                                        "Dbridge.Log"};
    return kLogs[(dir_number / kLogEvery) % 3];
  }
  static const char* const kNames[] = {
      "file0.txt",    "FILE1.TXT",       "Node.Cfg", "a-longer-file-name.data",
      "README",       "dbridge.log.old", "mail.pkt", "x.log",
      "NODELIST.123", "outbound.flo"};
  return kNames[i];
}

// Returns how many logs the tree holds. The count comes from the numbering alone, so the loops run
// in full even when the tree is already there and only the making of files is skipped.
long MakeTreeOnce() {
  static long logs = -1;
  if (logs >= 0) return logs;
  logs = 0;
  int dir_number = 0;
  const bool exists = access(kDoneMark, F_OK) == 0;
  auto fill = [&](const std::string& dir) {
    ++dir_number;
    // The result is ignored on purpose of reuse: a directory left by a broken-off run already
    // exists, and MakeFile truncates the files in it.
    if (!exists) mkdir(dir.c_str(), 0755);
    for (int i = 0; i < kFilesPerDir; ++i) {
      const std::string name = FileName(dir_number, i);
      if (i == 9 && dir_number % kLogEvery == 0) ++logs;
      if (!exists) MakeFile(dir + "/" + name);
    }
  };
  if (!exists) {
    std::fprintf(stderr, "making the tree in %s ...\n", kTreeRoot);
    mkdir(kTreeRoot, 0755);
  }
  int nodes_left = kNodes;
  for (int a = 0; a < kAreas; ++a) {
    const std::string area =
        std::string(kTreeRoot) + "/Area" + std::to_string(a);
    fill(area);
    for (int n = 0; n < kNets; ++n) {
      const std::string net = area + "/net" + std::to_string(n);
      fill(net);
      // Counts the nets still to fill, this one included. Rounding the share up spreads the rest
      // evenly: 19580 over 400 gives 49, and in the end 380 nets hold 49 nodes and 20 hold 48. The
      // last net divides by 1 and takes what is left.
      const int nets_left = (kAreas - a) * kNets - n;
      const int nodes = (nodes_left + nets_left - 1) / nets_left;
      nodes_left -= nodes;
      for (int k = 0; k < nodes; ++k) fill(net + "/node" + std::to_string(k));
    }
  }
  if (!exists) MakeFile(kDoneMark);
  return logs;
}

// Runs find(1) on the tree, its output thrown away; no shell.
double TimeFind() {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* const argv[] = {
      const_cast<char*>("find"),        const_cast<char*>(kTreeRoot),
      const_cast<char*>("-xdev"),       const_cast<char*>("-iname"),
      const_cast<char*>("dbridge.log"), nullptr};
  // The time runs until waitpid returns, so it includes starting the process and its exit.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// One run's walk: a fresh FileSystem, the walk from C:\.
double TimeWalk(long* matches, long* directories) {
  // The clock starts before the file system is created, so its setup counts as part of the walk.
  const auto start = std::chrono::steady_clock::now();
  DriveRoots roots;
  roots['C' - 'A'] = kTreeRoot;
  auto files = CreateFileSystem(roots, kTreeRoot);
  std::string path = "C:\\";
  std::vector<std::string> found;
  *directories = 0;
  testing::WalkLikeLogSearch(*files, &path, "DBRIDGE.LOG", &found, directories);
  *matches = static_cast<long>(found.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Both benchmarks call this before their timed loops, and the library may enter a benchmark
// function more than once; the flag keeps the warming to one pass.
void WarmUp() {
  static bool warm = false;
  if (warm) return;
  MakeTreeOnce();
  long matches = 0;
  long directories = 0;
  TimeWalk(&matches, &directories);
  TimeFind();
  warm = true;
}

// The walk, timed; find runs in the same iterations for the ratio.
void BM_WalkAgainstFind(benchmark::State& state) {
  WarmUp();
  const long expected_logs = MakeTreeOnce();
  double walk_total = 0;
  double find_total = 0;
  long matches = 0;
  long directories = 0;
  // The two swap places after each iteration, so neither gains from always running second. Ten
  // iterations give each order five times.
  bool walk_first = true;
  for (auto _ : state) {
    double walk = 0;
    if (walk_first) {
      walk = TimeWalk(&matches, &directories);
      find_total += TimeFind();
    } else {
      find_total += TimeFind();
      walk = TimeWalk(&matches, &directories);
    }
    walk_first = !walk_first;
    walk_total += walk;
    // With UseManualTime this is the only time reported, so find's share of the iteration stays
    // out of it.
    state.SetIterationTime(walk);
  }
  if (matches != expected_logs) {
    state.SkipWithError("the walk did not find every log");
  }
  state.counters["logs"] = static_cast<double>(matches);
  state.counters["dirs"] = static_cast<double>(directories);
  state.counters["find_ms"] =
      1000 * find_total / static_cast<double>(state.iterations());
  state.counters["walk_to_find"] = walk_total / find_total;
}
BENCHMARK(BM_WalkAgainstFind)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// For scale: a bare readdir walk that trusts d_type.
void ReaddirWalk(std::string* path, long* files) {
  DIR* dir = opendir(path->c_str());
  if (dir == nullptr) return;
  // Names are gathered and the stream closed before descending, so one directory is open at a time
  // however deep the tree goes.
  std::vector<std::string> subdirs;
  while (const dirent* e = readdir(dir)) {
    // Without this, "." and ".." would recurse without end. It also leaves out the completion
    // mark, so the count is of the tree's own files.
    if (e->d_name[0] == '.') continue;
    if (e->d_type == DT_DIR) {
      subdirs.emplace_back(e->d_name);
    } else {
      ++*files;
    }
  }
  closedir(dir);
  const std::size_t length = path->size();
  for (const std::string& name : subdirs) {
    *path += '/';
    *path += name;
    ReaddirWalk(path, files);
    // Cuts the shared path back to this directory before the next name is added.
    path->resize(length);
  }
}

void BM_PlainReaddirWalk(benchmark::State& state) {
  WarmUp();
  long files = 0;
  for (auto _ : state) {
    files = 0;
    std::string path = kTreeRoot;
    ReaddirWalk(&path, &files);
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_PlainReaddirWalk)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace trwk
