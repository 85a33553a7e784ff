/*
 * Runs the observation server as a child process for a test and writes the small database it
 * serves. The constructor spawns the program with its standard output on a pipe, takes the port
 * from the first line and then drops the pipe; stop() signals and reaps the child, and the
 * destructor does the same if no one has yet. The database files and sampleValues() share one
 * formula, so what a test expects cannot drift from what was written.
 */
#include "remdb/testing/test_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testing/test_support.h"

extern char** environ;

namespace remdb::testing {
namespace {

// Record 0 runs -12, 1001, 1002 and so on, record 1 runs -13, 2001, 2002, so a value in the wrong
// place shows; field 9 of record 1 is -9999 instead of 2009.
int sampleValue(int record, int field) {
  if (record == 1 && field == 9) return -9999;
  if (field == 0) return -12 - record;
  return (record + 1) * 1000 + field;
}

std::string termText(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    for (int f = 0; f < kSampleFields; ++f) {
      text += (f == 0 ? "" : " ") + std::to_string(sampleValue(r, f));
    }
    text += "\n";
  }
  return text;
}

}  // namespace

TestServer::TestServer(const std::string& dataDir, const std::vector<std::string>& options) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  std::vector<std::string> args = {OBSSERVER_PROGRAM, "--data", dataDir};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const int spawned =
      ::posix_spawn(&pid_, OBSSERVER_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    // A failed spawn leaves the pid unspecified; -1 keeps stop() and the destructor from
    // signalling it.
    pid_ = -1;
    ::close(out[0]);
    ADD_FAILURE() << "cannot start " << OBSSERVER_PROGRAM;
    return;
  }
  // The first line is "port N"; a server that does not print it soon is broken.
  std::string line;
  char c = 0;
  pollfd entry{out[0], POLLIN, 0};
  // Ends at the newline, at end of file, or after 10 s without a byte. End of file can show only
  // because the parent has closed its own write end.
  while (line.find('\n') == std::string::npos && ::poll(&entry, 1, 10000) > 0 &&
         ::read(out[0], &c, 1) == 1) {
    line.push_back(c);
  }
  ::close(out[0]);
  if (std::sscanf(line.c_str(), "port %d", &port_) != 1) {
    port_ = 0;
    ADD_FAILURE() << "the server printed no port line: " << line;
  }
}

int TestServer::stop(int signal) {
  if (pid_ < 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Once reaped, the pid may be given to another process. With -1 a second stop() returns -1 and
  // the destructor checks nothing, so whoever calls stop() has to judge the status.
  pid_ = -1;
  return status;
}

TestServer::~TestServer() {
  if (pid_ < 0) return;
  // A server that crashed on the way would let a failure test pass unnoticed.
  const int status = stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "server wait status " << status;
}

void writeSampleData(const std::string& dataDir) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(dataDir) / "SHOT");
  fs::create_directories(fs::path(dataDir) / "SYNP");
  const std::string terms = "term 20130114 6\n" + termText(kSampleRecords) + "term 20130115 0\n" +
                            termText(kSampleMostRecords);
  common::testing::writeFile(dataDir + "/SHOT/SYNOPMAK.txt",
                             "# calendar-date database\nfields 33\nscale 0\n" + terms);
  common::testing::writeFile(dataDir + "/SYNP/SYNOPDOP.txt",
                             "fields 33  # per record\nscale 1\n\n" + terms);
}

std::vector<float> sampleValues() {
  std::vector<float> values;
  for (int r = 0; r < kSampleRecords; ++r) {
    for (int f = 0; f < kSampleFields; ++f) values.push_back(static_cast<float>(sampleValue(r, f)));
  }
  return values;
}

}  // namespace remdb::testing
