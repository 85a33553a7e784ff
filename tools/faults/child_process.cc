/*
 * Runs a program with its standard output on a pipe and turns its end into one status number. Each
 * successful start() needs a finish() to drain the pipe and reap the process. A failure in the
 * parent yields a default Child, which finish() reports as status -1; a setup failure in the child
 * shows as exit status 120 to 122.
 */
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

extern char** environ;

namespace faults {

Child start(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const Limits& limits) {
  // Everything the child needs is prepared here: between fork and exec only
  // async-signal-safe calls are made.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Left out here and added once below, so the child does not get two ASAN_OPTIONS entries.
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
  // Holds pointers into environment, which must not grow from here on: a reallocation would leave
  // them dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int pipeEnds[2];
  // Close-on-exec keeps the original pipe ends out of executed programs; the copy dup2 makes on
  // standard output does not carry the flag and survives.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  // Parent, or a failed fork. An open write end here would keep finish() from ever seeing end of
  // file.
  if (pid != 0) {
    ::close(pipeEnds[1]);
    if (pid < 0) {
      ::close(pipeEnds[0]);
      return {};
    }
    return {pid, pipeEnds[0]};
  }
  // _exit skips the exit handlers and stdio buffers copied from the parent.
  if (::dup2(pipeEnds[1], STDOUT_FILENO) < 0 || ::chdir(directory.c_str()) != 0) _exit(120);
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

Outcome finish(Child& child) {
  Outcome outcome;
  if (child.pid < 0) return outcome;
  char buffer[4096];
  // Drained before waiting, because a child blocked on a full pipe would never exit.
  for (;;) {
    const ssize_t got = ::read(child.output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    outcome.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(child.output);
  int wstatus = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &wstatus, 0);
  } while (got < 0 && errno == EINTR);
  if (got == child.pid) {
    // A child ended by SIGKILL, signal 9, gives 137.
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  // Makes a second finish() return at once instead of closing the descriptor again.
  child = {};
  return outcome;
}

Outcome run(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const Limits& limits) {
  Child child = start(program, args, directory, limits);
  return finish(child);
}

std::string lastLine(const std::string& output) {
  std::string trimmed = output;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  // Without a newline find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // returned.
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

}  // namespace faults
