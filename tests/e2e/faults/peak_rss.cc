// trwk_peak_rss REPORT PROGRAM [ARG...]
//
// Runs PROGRAM and writes the largest resident set it had, in KiB, to the
// file REPORT; ends as PROGRAM ended (the same exit code, or killed by the
// same signal).
//
// A process started straight from a test counts the test's own memory in
// its peak, because the peak of a process includes the pages it had before
// exec. This launcher is small, so a child started from it counts only its
// own.

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s REPORT PROGRAM [ARG...]\n", argv[0]);
    return 64;
  }
  const pid_t pid = fork();
  if (pid < 0) return 71;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 71;
  }
  if (FILE* report = fopen(argv[1], "w")) {
    fprintf(report, "%ld\n", usage.ru_maxrss);
    fclose(report);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 70;
}
