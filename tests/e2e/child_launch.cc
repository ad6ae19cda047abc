/*
 * Carries a launch from its settings to its result. An Environment is an ordered list of pairs
 * that CleanEnvironment starts and SetVar edits; ExecImage then copies it into the null-terminated
 * arrays execve takes. ResetSignalsForExec runs in the forked child, and FromWaitStatus turns the
 * final wait status into a comparable value.
 */
#include "e2e/child_launch.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

namespace trwk::e2e {

std::string ExitStatus::Describe() const {
  if (exited) return "exit code " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" +
         strsignal(signal) + ")";
}

ExitStatus FromWaitStatus(int status) {
  if (WIFEXITED(status)) return ExitStatus::Code(WEXITSTATUS(status));
  // Whatever is not an exit counts as a death by signal, so pass no stopped child's status.
  return ExitStatus::KilledBy(WTERMSIG(status));
}

Environment CleanEnvironment(const std::string& home) {
  Environment env = {
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"LANG", "C.UTF-8"},
      {"HOME", home},
  };
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.emplace_back(name, value);
  }
  return env;
}

void SetVar(Environment* env, const std::string& name,
            const std::string& value) {
  for (auto& [n, v] : *env) {
    if (n == name) {
      v = value;
      return;
    }
  }
  env->emplace_back(name, value);
}

ExecImage::ExecImage(std::vector<std::string> argv, const Environment& env)
    : argv_store_(std::move(argv)) {
  for (const auto& [name, value] : env)
    env_store_.push_back(name + "=" + value);
  // Pointers are taken once both stores are full: growth would move short strings' characters.
  for (std::string& s : argv_store_) argv_.push_back(s.data());
  argv_.push_back(nullptr);
  for (std::string& s : env_store_) envp_.push_back(s.data());
  envp_.push_back(nullptr);
}

void ResetSignalsForExec() {
  sigset_t none;
  sigemptyset(&none);
  // Blocked and ignored signals both survive exec.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGPIPE,
                  SIGTERM, SIGWINCH, SIGCONT}) {
    signal(sig, SIG_DFL);
  }
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

}  // namespace trwk::e2e
