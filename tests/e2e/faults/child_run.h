#ifndef TARNOWICK_TESTS_E2E_FAULTS_CHILD_RUN_H_
#define TARNOWICK_TESTS_E2E_FAULTS_CHILD_RUN_H_

// Unattended runs of the real program under conditions that a test sets up
// in the child before the program starts: another user, a limit of open
// files, a preloaded library that fails chosen file operations, a small file
// system of its own. Each run reports how it ended, what it wrote and, on
// request, its peak memory.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/child_launch.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {

inline constexpr uid_t kNobody = 65534;

// Keys for an unattended run: the first run's four prompts taken with
// Enter and confirmed, then drive C; a later run that keeps its settings.
inline constexpr std::string_view kFirstRunKeys = "\r\r\r\ry\rc\r";
inline constexpr std::string_view kKeepSettingsKeys = "n\rc\r";
// Y to the change question, Enter at the shown settings, the four prompts
// with Enter, Y to confirm, drive C.
inline constexpr std::string_view kChangeSettingsKeys = "y\r\r\r\r\r\ry\rc\r";

// Where the program's standard output goes.
enum class Output {
  kPipe,        // to the test (ChildOutcome::out)
  kClosedPipe,  // into a pipe that no one reads
  kFullDevice,  // to /dev/full, which takes nothing
};

struct ChildRun {
  std::string program;            // the program to start; must be given
  std::vector<std::string> args;  // after the program's name
  std::string working_dir;        // must exist
  Environment env;                // TRWK_DRIVE_...
  std::string keys;               // standard input
  bool as_nobody = false;  // as the unprivileged user "nobody" (when root)
  // The preloaded fault library's settings (see faults/fault_shim.cc).
  std::string fault;  // TRWK_FAULT, "<call>:<errno|unlink>:<path piece>"
  int fault_skip = 0;
  // With a pause (PauseAt): the file the library makes when it holds the
  // program, and the file whose making lets it go on (TRWK_FAULT_PAUSED,
  // TRWK_FAULT_RESUME).
  std::string pause_marker;
  std::string resume_marker;
  // Called with the program's process id once it has started (on the
  // thread that runs it), for a test that watches it meanwhile.
  std::function<void(pid_t)> started;
  // The limit of open files once the program is loaded; 0: as it is. A
  // sanitized program gets it for its own opens only: the sanitizers'
  // runtime needs descriptors of its own.
  int open_files = 0;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE); 0:
  // as it is.
  long file_size_limit = 0;
  bool measure_memory = false;
  Output output = Output::kPipe;
  std::chrono::milliseconds timeout{60000};
};

struct ChildOutcome {
  ExitStatus status;
  bool timed_out = false;
  std::string out;  // standard output: where the run-time error report goes
  std::string err;
  long peak_rss_kib = -1;  // with measure_memory
  double seconds = 0;
};

// The preloaded fault library (faults/fault_shim.cc), for a session of
// its own: SessionOptions::preload, with TRWK_FAULT in its environment.
std::string FaultShimPath();

// "Runtime error NNN at SSSS:OOOO." and its line end, as the report gives it.
std::string RuntimeError(int number, std::string_view place);

// Whether this test, and so the program beside it, was built with the
// sanitizers (whose runtime inflates memory and needs descriptors).
bool BuiltWithSanitizers();

// A whole file's bytes; "" when it cannot be read.
std::string ReadWhole(const std::string& path);
// Writes `bytes` as the whole file.
void WriteWhole(const std::string& path, std::string_view bytes);

// Runs the program once, unattended: `keys` on its standard input, pipes
// for its output. A run that outlives its timeout is killed (with anything
// it started) and reported as timed out.
ChildOutcome RunChild(const ChildRun& run);

// RunChild on a thread of its own, for a test that acts while the program
// runs (with a pause, say).
std::future<ChildOutcome> RunChildInBackground(ChildRun run);

// A run on a node of ProgramOnNode (C: the node, in C:\MAIL) with `keys`.
ChildRun RunOnNode(const TempDir& node, std::string_view keys);

// ---------------------------------------------------------------------
// A run held at a chosen moment: the fault library's pause.

// Sets `run` to be held just before its first `call` (open, read, write,
// rename, fdatasync or close) on a file whose host path holds
// `path_piece`, after `skip` such calls, until Resume. The markers are
// made in `marker_dir`, a directory of the test's own (in the run's
// directory they would be among its files); each run gets its own.
void PauseAt(ChildRun* run, std::string_view call, std::string_view path_piece,
             const std::string& marker_dir, int skip = 0);

// Whether the run is held there now: waits until it is, at most `limit`.
bool WaitUntilPaused(const ChildRun& run, std::chrono::milliseconds limit =
                                              std::chrono::seconds(30));

// Lets the held run go on (or a run not yet held pass its pause).
void Resume(const ChildRun& run);

// DBFreq.log's five header lines end at the fifth line end (the date and
// time in them are the run's own); "" when there are fewer.
std::string FreqLogHeader(const std::string& freq_log);

// The record lines after the header; "<no header>" without one.
std::string FreqLogRecords(const std::string& freq_log);

// How a run that exits with `code` is described, to compare with
// outcome.status.Describe().
std::string Ended(int code);

std::string Describe(const ChildOutcome& outcome);

// The regular files directly in `dir` (hidden ones too) with their
// contents.
std::map<std::string, std::string> FilesIn(const std::string& dir);

std::vector<std::string> NamesOf(
    const std::map<std::string, std::string>& files);

// ---------------------------------------------------------------------
// A small file system of the test's own.

// Mounts made after this are this process's own. Root has the right;
// another user gets it in a user namespace of its own, where it is root.
bool EnterOwnMountNamespace();

// Fills the file system that holds `dir` with the file FILLER.BIN until
// nothing is left, then gives back `free_pages` pages (of memory: a tmpfs
// counts its room in them).
bool FillDisk(const std::string& dir, long free_pages);

// What a run on a private file system gave, and the files that the kept
// directory held afterwards.
struct PrivateDiskOutcome {
  bool can_mount = true;  // false: this system lets the test mount nothing
  std::string setup_error;
  ChildOutcome run;
  std::map<std::string, std::string> files;
};

// In a child with a mount namespace of its own: mounts a tmpfs with
// `options` ("size=64k") on `mount_point`, lets `prepare` fill it (it
// returns what went wrong, or ""), runs the program, and copies the
// regular files of `keep_dir` out to the test. The file system goes with
// the child.
PrivateDiskOutcome RunOnPrivateDisk(const std::string& mount_point,
                                    const std::string& options,
                                    const std::function<std::string()>& prepare,
                                    const ChildRun& run,
                                    const std::string& keep_dir);

// The 25 rows of 80 characters that an exported ANSI file shows: its
// colour changes, and the breaks that keep its lines short, dropped. (The
// screens of these tests hold no escape character of their own.)
std::vector<std::string> AnsiRows(std::string_view ansi);

// The text of a row of such a picture from `column`, `length` cells.
std::string RowText(const std::vector<std::string>& rows, int row, int column,
                    int length);

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_FAULTS_CHILD_RUN_H_
