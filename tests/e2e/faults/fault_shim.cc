// A library preloaded into the program (LD_PRELOAD) that makes one chosen
// file operation fail the way a failing disk or a busy system makes it fail.
// It is set up by environment variables, read once at load time:
//
//   TRWK_FAULT="<call>:<what>:<path>"
//     call  open, read, write, close, fdatasync, getdents (the reading of
//           a directory) or rename (of a file whose old path matches);
//     what  an errno number for the call to fail with; "unlink": the file
//           is removed just before it is opened (open only), as if another
//           program took it away at that moment; "short": every read or
//           write moves at most 7 bytes, as some file systems do;
//           "signal<n>": the program sends itself signal n just before the
//           call, which then goes on (open, write, fdatasync, close and
//           rename), as if someone sent it at that moment;
//           "slow<ms>": every write waits ms milliseconds, then goes
//           through (write only), as a busy or far-away disk makes it wait;
//           "pause": the program is held just before the call (open, read,
//           write, rename, fdatasync or close; the first matching one
//           after the skipped ones, later ones go through), so that a test
//           can act at that moment: the shim makes the empty file
//           TRWK_FAULT_PAUSED names, then waits until the file
//           TRWK_FAULT_RESUME names exists (looking every 5 ms; after 60 s
//           it goes on anyway, so that a broken test cannot hang), and the
//           call goes on;
//     path  a piece of the host path of the file, as the program opens it.
//     The calls but open act on descriptors that an open of a matching
//     path gave.
//   TRWK_FAULT_SKIP=<n>     the first n matching calls go through.
//   TRWK_FAULT_PAUSED=<file>, TRWK_FAULT_RESUME=<file>
//                           with "pause": the file made when the program is
//                           held, and the file whose making lets it go on
//                           (host paths; without the first nothing is made,
//                           without the second the program is not held).
//   TRWK_FAULT_NOFILE=<n>   the limit of open files, set once the program
//                           and its libraries are loaded (the loader itself
//                           needs descriptors).
//   TRWK_FAULT_NOFILE=<n>:opens
//                           the same limit for the program's own opens
//                           only: an open through the C library fails with
//                           EMFILE while descriptors 0 to n-1 are all in
//                           use, as under the limit. A sanitizer's runtime
//                           needs descriptors of its own (it checks memory
//                           through a pipe); it keeps them.
//
// Only C library calls: this is loaded into every build of the program,
// sanitized ones included.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

enum class Call {
  kNone,
  kOpen,
  kRead,
  kWrite,
  kClose,
  kFdatasync,
  kGetdents,
  kRename
};

constexpr int kMaxFd = 4096;
constexpr int kUnlink = -1;
constexpr int kShort = -2;
constexpr int kSignal = -3;
constexpr int kSlow = -4;
constexpr int kPause = -5;
constexpr long kPausePollMs = 5;
constexpr long kPauseLimitMs = 60000;
constexpr size_t kShortSize = 7;

struct Fault {
  Call call = Call::kNone;
  int error = 0;  // errno, or kUnlink
  char path[512] = {};
  int signal = 0;    // with kSignal
  long slow_ms = 0;  // with kSlow
  long skip = 0;
  int open_limit = 0;  // emulated limit of open files; 0: none
  // With kPause: the marker files, and whether the pause has been taken.
  char paused[512] = {};
  char resume[512] = {};
  bool pause_taken = false;
};

Fault fault;
bool tracked[kMaxFd];  // descriptors opened on a matching path

Call CallNamed(const char* name, size_t length) {
  struct Named {
    const char* name;
    Call call;
  };
  static const Named kCalls[] = {
      {"open", Call::kOpen},           {"read", Call::kRead},
      {"write", Call::kWrite},         {"close", Call::kClose},
      {"fdatasync", Call::kFdatasync}, {"getdents", Call::kGetdents},
      {"rename", Call::kRename}};
  for (const Named& c : kCalls) {
    if (strlen(c.name) == length && strncmp(c.name, name, length) == 0) {
      return c.call;
    }
  }
  return Call::kNone;
}

__attribute__((constructor)) void ReadSettings() {
  if (const char* text = getenv("TRWK_FAULT")) {
    const char* first = strchr(text, ':');
    const char* second = first != nullptr ? strchr(first + 1, ':') : nullptr;
    if (second != nullptr) {
      fault.call = CallNamed(text, static_cast<size_t>(first - text));
      fault.error = strncmp(first + 1, "unlink:", 7) == 0  ? kUnlink
                    : strncmp(first + 1, "short:", 6) == 0 ? kShort
                    : strncmp(first + 1, "signal", 6) == 0 ? kSignal
                    : strncmp(first + 1, "slow", 4) == 0   ? kSlow
                    : strncmp(first + 1, "pause:", 6) == 0
                        ? kPause
                        : static_cast<int>(strtol(first + 1, nullptr, 10));
      if (fault.error == kSignal) {
        fault.signal = static_cast<int>(strtol(first + 7, nullptr, 10));
      }
      if (fault.error == kSlow) fault.slow_ms = strtol(first + 5, nullptr, 10);
      strncpy(fault.path, second + 1, sizeof fault.path - 1);
    }
  }
  if (const char* paused = getenv("TRWK_FAULT_PAUSED")) {
    strncpy(fault.paused, paused, sizeof fault.paused - 1);
  }
  if (const char* resume = getenv("TRWK_FAULT_RESUME")) {
    strncpy(fault.resume, resume, sizeof fault.resume - 1);
  }
  if (const char* skip = getenv("TRWK_FAULT_SKIP")) {
    fault.skip = strtol(skip, nullptr, 10);
  }
  if (const char* nofile = getenv("TRWK_FAULT_NOFILE")) {
    char* rest = nullptr;
    const long count = strtol(nofile, &rest, 10);
    if (strcmp(rest, ":opens") == 0) {
      fault.open_limit = static_cast<int>(count);
    } else {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = static_cast<rlim_t>(count);
      setrlimit(RLIMIT_NOFILE, &limit);
    }
  }
}

// Waits `ms` milliseconds, whatever signal comes meanwhile. Straight to the
// kernel, as the slow mode's wait: a clock library preloaded before this
// one (libfaketime) would shorten the wait.
void SleepMs(long ms) {
  timespec left{ms / 1000, ms % 1000 * 1000000};
  while (syscall(SYS_clock_nanosleep, CLOCK_MONOTONIC, 0, &left, &left) != 0 &&
         errno == EINTR) {
  }
}

// The pause: makes the paused marker, then waits for the resume marker (at
// most kPauseLimitMs). Straight to the kernel too: the C library's open
// would come back into this library.
void Pause() {
  const int saved = errno;
  if (fault.paused[0] != '\0') {
    const long fd = syscall(SYS_openat, AT_FDCWD, fault.paused,
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) syscall(SYS_close, fd);
  }
  if (fault.resume[0] != '\0') {
    for (long waited = 0; waited < kPauseLimitMs; waited += kPausePollMs) {
      if (syscall(SYS_faccessat, AT_FDCWD, fault.resume, F_OK, 0) == 0) break;
      SleepMs(kPausePollMs);
    }
  }
  errno = saved;
}

// Whether this call is the one to fail (after the skipped ones); when the
// fault is a signal, the signal is sent and the call goes on (false); when
// it is a pause, the first such call is held and goes on (false).
bool Strikes(Call call) {
  if (fault.call != call) return false;
  if (fault.skip > 0) {
    --fault.skip;
    return false;
  }
  if (fault.error == kSignal) {
    raise(fault.signal);
    return false;
  }
  if (fault.error == kPause) {
    if (!fault.pause_taken) {
      fault.pause_taken = true;
      Pause();
    }
    return false;
  }
  return true;
}

bool IsTracked(int fd) { return fd >= 0 && fd < kMaxFd && tracked[fd]; }

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

int Opened(const char* path, int fd) {
  if (fd >= 0 && fd < kMaxFd) {
    tracked[fd] = fault.path[0] != '\0' && strstr(path, fault.path) != nullptr;
  }
  return fd;
}

// Whether descriptors 0 to n-1 are all in use.
bool AllInUse(int n) {
  for (int fd = 0; fd < n; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) return false;
  }
  return true;
}

// Before an open of `path`: 0 to go on, or the errno to fail with.
int BeforeOpen(const char* path) {
  if (fault.open_limit > 0 && AllInUse(fault.open_limit)) return EMFILE;
  if (fault.path[0] == '\0' || strstr(path, fault.path) == nullptr) return 0;
  if (!Strikes(Call::kOpen)) return 0;
  if (fault.error == kUnlink) {
    unlink(path);
    return 0;
  }
  return fault.error;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0
             ? static_cast<mode_t>(va_arg(args, int))
             : 0;
}

int OpenWith(OpenFn real, const char* path, int flags, mode_t mode) {
  if (const int error = BeforeOpen(path)) {
    errno = error;
    return -1;
  }
  return Opened(path, real(path, flags, mode));
}

int OpenAtWith(OpenAtFn real, int dir, const char* path, int flags,
               mode_t mode) {
  if (const int error = BeforeOpen(path)) {
    errno = error;
    return -1;
  }
  return Opened(path, real(dir, path, flags, mode));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static const auto real = Next<OpenFn>("open");
  return OpenWith(real, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static const auto real = Next<OpenFn>("open64");
  return OpenWith(real, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static const auto real = Next<OpenAtFn>("openat");
  return OpenAtWith(real, dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static const auto real = Next<OpenAtFn>("openat64");
  return OpenAtWith(real, dir, path, flags, mode);
}

ssize_t read(int fd, void* data, size_t size) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (IsTracked(fd) && fault.call == Call::kRead && fault.error == kShort) {
    return real(fd, data, size < kShortSize ? size : kShortSize);
  }
  if (IsTracked(fd) && Strikes(Call::kRead)) {
    errno = fault.error;
    return -1;
  }
  return real(fd, data, size);
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (IsTracked(fd) && fault.call == Call::kWrite && fault.error == kSlow) {
    // The whole wait, whatever signal comes meanwhile.
    timespec left{fault.slow_ms / 1000, fault.slow_ms % 1000 * 1000000};
    const int saved = errno;
    // Straight to the kernel: a clock library preloaded before this one
    // (libfaketime) would shorten the wait.
    while (syscall(SYS_clock_nanosleep, CLOCK_MONOTONIC, 0, &left, &left) !=
               0 &&
           errno == EINTR) {
    }
    errno = saved;
    return real(fd, data, size);
  }
  if (IsTracked(fd) && fault.call == Call::kWrite && fault.error == kShort) {
    return real(fd, data, size < kShortSize ? size : kShortSize);
  }
  if (IsTracked(fd) && Strikes(Call::kWrite)) {
    errno = fault.error;
    return -1;
  }
  return real(fd, data, size);
}

ssize_t getdents64(int fd, void* data, size_t size) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("getdents64");
  if (IsTracked(fd) && Strikes(Call::kGetdents)) {
    errno = fault.error;
    return -1;
  }
  return real(fd, data, size);
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  if (IsTracked(fd) && Strikes(Call::kFdatasync)) {
    errno = fault.error;
    return -1;
  }
  return real(fd);
}

int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  const bool strikes = IsTracked(fd) && Strikes(Call::kClose);
  if (fd >= 0 && fd < kMaxFd) tracked[fd] = false;
  // Linux lets the descriptor go even when close reports an error.
  const int result = real(fd);
  if (strikes) {
    errno = fault.error;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (fault.path[0] != '\0' && strstr(from, fault.path) != nullptr &&
      Strikes(Call::kRename)) {
    errno = fault.error;
    return -1;
  }
  return real(from, to);
}

}  // extern "C"
