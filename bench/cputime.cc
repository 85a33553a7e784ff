// Runs a command and writes "wall user sys maxrss_kb" to OUTFILE, as GNU time's "%e %U %S %M"
// but with the CPU times to the microsecond: a loader run of 0.2 s uses some 0.03 s of CPU,
// which time's hundredths would round by a third. A small program of its own rather than a
// script: the child of a fork pays, at its exec, for tearing down its copy of the parent's
// memory, and an interpreter's megabytes added milliseconds of noise to every figure.
//
// Usage: cputime OUTFILE COMMAND [ARG...]   (the command's output passes through)
// A tool of the benchmark only; built by bench/loaders.sh.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; }

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cputime OUTFILE COMMAND [ARG...]\n");
    return 2;
  }
  const double start = now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("cputime: fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror("cputime: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("cputime: wait");
    return 1;
  }
  const double wall = now() - start;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr ||
      std::fprintf(out, "%.4f %.6f %.6f %ld\n", wall, seconds(usage.ru_utime),
                   seconds(usage.ru_stime), usage.ru_maxrss) < 0 ||
      std::fclose(out) != 0) {
    std::perror("cputime: result");
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
