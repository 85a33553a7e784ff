// The client's reading of what the server sends: the input is the whole
// stream of a server's answers, pre-written into one end of a socket pair
// whose other end the client uses as its connection. The client then runs
// the loader's conversation (start of work, open the database, both forms of
// declaration and file reads, end of work) against it. Every operation must
// end with a status, store nothing beyond the caller's arrays, and never
// wait: the stream ends where the input ends.
//
// The same bytes also go through the pure decoders directly.
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "remdb/client.h"
#include "remdb/remdb.h"

namespace {

constexpr std::size_t kValues = 40 * 50;  // fields x records the loader's buffer holds

void expectStatus(std::int32_t status) {
  if (status < 0) std::abort();
}

void decodeDirectly(std::string_view text) {
  std::int32_t length = 0;
  // What fits the header's "%8d".
  if (remdb::answerLength(text, length) && (length < -9999999 || length > remdb::kMaxBlockLength)) {
    std::abort();
  }
  std::array<std::int32_t, remdb::kDeclarationWords> declaration{};
  remdb::SelectDef(text, static_cast<std::int32_t>(text.size()), 0, declaration);
  std::vector<float> values(64);
  remdb::SelectPole(text, static_cast<std::int32_t>(text.size()), 3, values);
  remdb::ChangeAccuracy(declaration, values);
}

void converse() {
  using remdb::remotdb;
  std::int32_t status = 0;
  expectStatus(remdb::SendTypeServer(remdb::kStartWork));
  remdb::OpenRemDB(5, "SYNP", 1, status);
  expectStatus(status);

  std::array<std::int32_t, remdb::kDeclarationWords> declaration{};
  remdb::GetqRemDB("SYNP", 5, "SYNOPMAK", declaration, status);
  expectStatus(status);
  std::vector<float> values(kValues);
  std::int32_t received = -1;
  remdb::RdfqrRemDB("SYNP", 5, "SYNOPMAK", 2013, 1, 14, 6, 0, values, status, &received);
  expectStatus(status);
  if (received < 0 || static_cast<std::size_t>(received) > values.size()) std::abort();

  remdb::GetcRemDB("SHOT", 5, "SYNOPDOP", declaration, status);
  expectStatus(status);
  received = -1;
  remdb::RdfcRemDB("SHOT", 5, 20130114, "SYNOPDOP", 6, values, status, &received);
  expectStatus(status);
  if (received < 0 || static_cast<std::size_t>(received) > values.size()) std::abort();

  remdb::CloseRemHost("localhost", status);
  expectStatus(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeDirectly(std::string_view(reinterpret_cast<const char*>(data), size));

  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  // Larger inputs than the socket's buffer holds are cut: the stream then
  // just ends earlier.
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(ends[1], data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // The server's side stays open for the client's messages, but sends no more.
  ::shutdown(ends[1], SHUT_WR);

  remdb::remotdb.socket = ends[0];
  remdb::remotdb.broken = false;
  remdb::remotdb.printLevel = 0;
  remdb::remotdb.timeoutMs = 5000;  // a bound only: nothing here has to wait
  converse();
  ::close(ends[0]);
  ::close(ends[1]);
  remdb::remotdb.socket = -1;
  return 0;
}
