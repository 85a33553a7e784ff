/*
 * Runs a program as a child process, with pipes on its output streams and, if input is given, on
 * its standard input. start() prepares environment, arguments and pipes, forks, and returns a
 * Child with the pid and the parent's pipe ends. finish() then feeds and drains those pipes in one
 * poll loop, kills the child if the deadline passes while they are open, and reaps it. Each
 * started Child needs finish(), which closes the descriptors and collects the exit status.
 */
#include "common/testing/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace common::testing {
namespace {

// Without an equals sign, find() gives npos and the whole entry is the name, so a bare "NAME"
// matches "NAME=value".
std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The inherited environment with the test's changes applied in order.
std::vector<std::string> environmentFor(const RunOptions& options) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : options.environment) {
    // The old entry goes first in both cases, so setting a name replaces it and never leaves two.
    // With "B=2" and then "B", B ends up absent.
    std::erase_if(environment,
                  [&](const std::string& entry) { return nameOf(entry) == nameOf(change); });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  // The limit travels in ASAN_OPTIONS here, since start() sets no RLIMIT_AS in such a build.
  // Options already present are kept in front, and the shift turns bytes into MiB: 268435456
  // becomes 256.
  if (options.limits.memoryBytes && kAddressSanitizer) {
    std::string asanOptions;
    for (auto entry = environment.begin(); entry != environment.end(); ++entry) {
      if (nameOf(*entry) == "ASAN_OPTIONS") {
        asanOptions = entry->substr(entry->find('=') + 1) + ":";
        environment.erase(entry);
        // erase() invalidates the iterator, so the loop must end here.
        break;
      }
    }
    environment.push_back("ASAN_OPTIONS=" + asanOptions +
                          "allocator_may_return_null=1:max_allocation_size_mb=" +
                          std::to_string(*options.limits.memoryBytes >> 20));
  }
  return environment;
}

// Builds the null-terminated array execve expects. The pointers lead into the strings themselves,
// so texts must outlive the list and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Resetting to -1 makes a second call harmless and lets poll skip the descriptor.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Appends what one read brings; closes fd at its end.
void readSome(int& fd, std::string& text) {
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return;
  // End of file and a real error are treated alike: nothing more will come from this stream.
  if (got <= 0) {
    closeFd(fd);
    return;
  }
  text.append(buffer, static_cast<std::size_t>(got));
}

// Writes what the pipe takes; closes it when everything is written or the reader has gone.
void writeSome(Child& child) {
  const ssize_t put = ::write(child.input, child.pendingInput.data(), child.pendingInput.size());
  if (put < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (put < 0) {
    closeFd(child.input);
    return;
  }
  // A pipe may take only part of the text; the rest stays for the next round of poll. Closing once
  // it is empty gives the program its end of file.
  child.pendingInput.erase(0, static_cast<std::size_t>(put));
  if (child.pendingInput.empty()) closeFd(child.input);
}

}  // namespace

Child start(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options) {
  // Everything the child needs is prepared here: between fork and exec only async-signal-safe
  // calls are made.
  std::vector<std::string> environment = environmentFor(options);
  std::vector<char*> envp = pointers(environment);
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv = pointers(arguments);
  const Limits& limits = options.limits;

  Child child;
  // All ends begin at -1, so closeAll can be called whichever of them were opened.
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int* ends : {out, err, in}) {
      closeFd(ends[0]);
      closeFd(ends[1]);
    }
  };
  // Close-on-exec keeps these ends out of other programs the test starts; a stray copy of a write
  // end would hold back the end of file.
  bool ready = ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0;
  if (ready && options.input) {
    // Only the parent's end is non-blocking, so finish() cannot get stuck in a write while output
    // waits to be read. The program's own end still blocks as usual.
    ready = ::pipe2(in, O_CLOEXEC) == 0 && ::fcntl(in[1], F_SETFL, O_NONBLOCK) == 0;
  } else if (ready) {
    in[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ready = in[0] >= 0;
  }
  if (!ready) {
    closeAll();
    return child;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The copies dup2 makes do not carry close-on-exec, so the standard streams survive the exec
    // while the original ends close.
    if (::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(err[1], STDERR_FILENO) < 0 || ::chdir(options.directory.c_str()) != 0) {
      // _exit skips the exit handlers and stream buffers copied from the test process, which would
      // otherwise run or be written twice.
      _exit(120);
    }
    // The parent ignores SIGPIPE while it feeds the input; the program gets the usual default.
    ::signal(SIGPIPE, SIG_DFL);
    // An ignored signal stays ignored across exec, so the setting reaches the program.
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
    // Reached only when execve failed, as it does not return on success.
    _exit(122);
  }
  // The parent must give up the child's ends: while it held a write end itself, reading would
  // never come to an end of file.
  closeFd(out[1]);
  closeFd(err[1]);
  closeFd(in[0]);
  if (pid < 0) {
    closeAll();
    return child;
  }
  child.pid = pid;
  child.output = out[0];
  child.errors = err[0];
  child.input = in[1];
  if (options.input) child.pendingInput = *options.input;
  // With empty input there is nothing to write, so closing now gives the program its end of file
  // at once.
  if (child.input >= 0 && child.pendingInput.empty()) closeFd(child.input);
  if (options.timeout.count() > 0)
    child.deadline = std::chrono::steady_clock::now() + options.timeout;
  return child;
}

Outcome finish(Child& child) {
  Outcome outcome;
  if (child.pid < 0) return outcome;
  // Ignoring SIGPIPE turns a write to a program that has stopped reading into an error for
  // writeSome(), where the signal would end the test process. The setting is process-wide, so the
  // previous one is put back after the loop.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  bool killed = false;
  // After a kill, whatever holds the pipes open (a child of the program, say) gets a moment
  // before the reading stops.
  auto deadline = child.deadline;
  while (child.output >= 0 || child.errors >= 0 || child.input >= 0) {
    pollfd fds[3] = {
        {child.output, POLLIN, 0}, {child.errors, POLLIN, 0}, {child.input, POLLOUT, 0}};
    int waitMs = -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // The cast rounds down, so 1 is added: with 0.4 ms left poll waits 1 ms instead of spinning
      // on 0. The upper bound keeps the value within int, and a wait cut short by it simply goes
      // round again.
      waitMs = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 60'000));
    }
    const int ready = ::poll(fds, 3, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      if (std::chrono::steady_clock::now() < deadline) continue;
      if (killed) break;
      ::kill(child.pid, SIGKILL);
      killed = outcome.timedOut = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      continue;
    }
    // Any event counts, not just readable data: a hang-up must also lead to a read, which finds
    // the end and closes the descriptor.
    if (fds[0].revents != 0) readSome(child.output, outcome.output);
    if (fds[1].revents != 0) readSome(child.errors, outcome.errors);
    if (fds[2].revents != 0) writeSome(child);
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  closeFd(child.output);
  closeFd(child.errors);
  closeFd(child.input);
  int wstatus = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &wstatus, 0);
  } while (got < 0 && errno == EINTR);
  if (got == child.pid) {
    // A program ended by SIGKILL, signal 9, gives 137, as a shell would report it.
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  // With the pid back at -1, a second finish() returns at once and cannot wait for or kill an
  // unrelated process.
  child = {};
  return outcome;
}

Outcome run(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options) {
  Child child = start(program, args, options);
  return finish(child);
}

std::string lastLine(const std::string& output) {
  std::string trimmed = output;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  // Without a newline find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // returned.
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

}  // namespace common::testing
