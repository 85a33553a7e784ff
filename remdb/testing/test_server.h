// For tests: the observation server as a child process on loopback, and a
// small database for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace remdb::testing {

// Starts the server on a free port with its data in dataDir and further
// options; stops it (SIGTERM) at the end of the scope.
class TestServer {
 public:
  explicit TestServer(const std::string& dataDir, const std::vector<std::string>& options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }

  // Sends signal and returns the wait status of the server.
  int stop(int signal);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// The sample database: "SHOT/SYNOPMAK.txt" (scale 0) and "SYNP/SYNOPDOP.txt"
// (scale 1, so values travel multiplied by 10). Both hold the term 20130114
// hour 6 with kSampleRecords records and the term 20130115 hour 0 with
// kSampleMostRecords records.
inline constexpr int kSampleFields = 33;
inline constexpr int kSampleRecords = 2;
inline constexpr int kSampleMostRecords = 3;
void writeSampleData(const std::string& dataDir);

// The values of the term 20130114 hour 6, record after record.
std::vector<float> sampleValues();

}  // namespace remdb::testing
