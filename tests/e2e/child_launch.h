#ifndef TARNOWICK_TESTS_E2E_CHILD_LAUNCH_H_
#define TARNOWICK_TESTS_E2E_CHILD_LAUNCH_H_

// What every launch of a program under test shares, in a pseudo-terminal
// or unattended: the command line and environment built before the fork,
// the child's signals put back as a freshly started program has them, and
// how it ended.

#include <string>
#include <utility>
#include <vector>

namespace trwk::e2e {

// How a program ended.
struct ExitStatus {
  bool exited = false;  // by exit(); otherwise killed by `signal`
  int code = 0;
  int signal = 0;
  std::string Describe() const;
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
  static ExitStatus Code(int code) { return {true, code, 0}; }
  static ExitStatus KilledBy(int sig) { return {false, 0, sig}; }
};

// A waitpid status as an ExitStatus.
ExitStatus FromWaitStatus(int status);

using Environment = std::vector<std::pair<std::string, std::string>>;

// The small clean environment a program under test starts from: PATH, LANG
// and HOME, plus the sanitizers' options that this test was given.
// ASAN_OPTIONS is left to the caller, which may add to it.
Environment CleanEnvironment(const std::string& home);

// Sets `name` to `value`, in place when it is there already.
void SetVar(Environment* env, const std::string& name,
            const std::string& value);

// The program and its environment as execve wants them, built before the
// fork: nothing may be allocated between fork and exec.
class ExecImage {
 public:
  ExecImage(std::vector<std::string> argv, const Environment& env);
  ExecImage(const ExecImage&) = delete;
  ExecImage& operator=(const ExecImage&) = delete;

  const char* path() const { return argv_[0]; }
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> argv_store_;
  std::vector<std::string> env_store_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// In the child, after fork: no blocked signals, every signal the program
// deals with at its default, and no core file. Only async-signal-safe
// calls.
void ResetSignalsForExec();

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_CHILD_LAUNCH_H_
