// The floor of a db2baru run: only the exchanges with the server and the
// receiving of its blocks, none of the loader's own work. Speaks the same
// protocol through the same client (start of work, database, the two
// declarations, the nine term blocks, end of work), but keeps each block as
// bytes in one buffer: nothing is decoded, matched, reduced or written. The
// loader's CPU over this one's is the cost of its own work.
//
// Usage: receive_floor PORT FILE:DATE:HOUR...   (e.g. SYNOPMAK:20230320:0)
// A tool of the benchmark only; built by bench/loaders.sh against the client library.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "common/large_block.h"
#include "remdb/client.h"
#include "remdb/remdb.h"

namespace {

[[noreturn]] void die(const std::string& what, int status) {
  std::fprintf(stderr, "receive_floor: %s: status %d\n", what.c_str(), status);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: receive_floor PORT FILE:DATE:HOUR...\n");
    return 2;
  }
  remdb::remotdb.port = std::atoi(argv[1]);
  std::int32_t status = 0;
  remdb::OpenRemHost("127.0.0.1", status);
  if (status != 0) die("open host", status);
  remdb::OpenRemDB(1, "SHOT", 1, status);
  if (status != 0) die("open database", status);
  for (const char* file : {"SYNOPMAK", "SYNOPDOP"}) {
    std::array<std::int32_t, remdb::kDeclarationWords> declaration{};
    remdb::GetcRemDB("SHOT", 1, file, declaration, status);
    if (status != 0) die(std::string("declaration of ") + file, status);
  }

  common::Buffer buffer;  // memory as the client gets it for a block
  std::int32_t capacity = 0;
  for (int i = 2; i < argc; ++i) {
    char file[16] = {};
    int date = 0;
    int hour = 0;
    if (std::sscanf(argv[i], "%8[A-Z]:%d:%d", file, &date, &hour) != 3) die(argv[i], 0);
    // The request as the client's calendar-date read sends it.
    char request[remdb::kLongestMessage + 1];
    std::snprintf(request, sizeof request, "SHOT %d %-8s %d %d", 1, file, date, hour);
    if ((status = remdb::SendTypeRequest(remdb::kFileByDate)) != 0) die("request type", status);
    std::string answer;
    if ((status = remdb::SendRequest(request, answer, remdb::kAnswerHeaderLength)) != 0) {
      die(request, status);
    }
    std::int32_t length = 0;
    if (!remdb::answerLength(answer, length) || length < 0) die("block length", length);
    if (length > capacity) {
      buffer = common::allocateBuffer(static_cast<std::size_t>(length));
      if (buffer == nullptr) die("memory for the block", length);
      capacity = length;
    }
    status = remdb::ReadFileSock(std::span<char>(buffer.get(), static_cast<std::size_t>(length)));
    if (status != 0) die("block", status);
  }
  remdb::CloseRemHost("127.0.0.1", status);
  return status == 0 ? 0 : 1;
}
