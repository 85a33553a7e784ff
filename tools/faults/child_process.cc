#include "tools/faults/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/testing/test_support.h"

extern char** environ;

namespace faults {

pid_t start(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const std::string& out, const Limits& limits) {
  // Everything the child needs is prepared here: between fork and exec only
  // async-signal-safe calls are made.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("ASAN_OPTIONS=")) continue;
    environment.emplace_back(*entry);
  }
  std::string asanOptions;
  if (const char* inherited = std::getenv("ASAN_OPTIONS")) asanOptions = inherited;
  if (limits.memoryBytes && kAddressSanitizer) {
    asanOptions += std::string(asanOptions.empty() ? "" : ":") +
                   "allocator_may_return_null=1:max_allocation_size_mb=" +
                   std::to_string(*limits.memoryBytes >> 20);
  }
  if (!asanOptions.empty()) environment.push_back("ASAN_OPTIONS=" + asanOptions);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::chdir(directory.c_str()) != 0) _exit(120);
  if (limits.fileSizeBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*limits.fileSizeBytes, *limits.fileSizeBytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
  }
  if (limits.memoryBytes && !kAddressSanitizer) {
    const rlimit limit{*limits.memoryBytes, *limits.memoryBytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(121);
  }
  ::execve(program.c_str(), argv.data(), envp.data());
  _exit(122);
}

int wait(pid_t pid) {
  int wstatus = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &wstatus, 0);
  } while (got < 0 && errno == EINTR);
  if (got != pid) return -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

Outcome run(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const Limits& limits) {
  common::testing::TempDir logDir;
  const std::string out = logDir.file("stdout");
  Outcome outcome;
  outcome.status = wait(start(program, args, directory, out, limits));
  outcome.output = common::testing::readFile(out);
  return outcome;
}

std::string lastLine(const std::string& output) {
  std::string trimmed = output;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

}  // namespace faults
