// Any records a caller of the resident handler can send over its socket,
// in any order and with the handler's ticks running between them: the
// handler answers with well-formed replies or drops the caller, and neither
// the link nor the SoundService behind it (the queues, envelopes, pattern and
// card) ever faults.
//
// The input is a list of steps, each chosen by one byte:
//   0: a call: AX BX CX DX (low byte first), then as many of the caller's
//      bytes as that call carries;
//   1: a record as it lies: a length byte, then that many bytes (short,
//      long, bad magic or kind, a byte count that does not fit the call);
//   2: hello, 3: cancel, 4: stop;
//   5: time passes: the next byte in milliseconds, and the handler runs.
// Every step is followed by one round of the handler and a read of the
// replies that have come.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "platform/host/resident_link_protocol.h"
#include "platform/host/resident_link_server.h"
#include "platform/machine/clock.h"
#include "resident/linked_resident.h"
#include "resident/resident_pc.h"

namespace {

namespace link = pc::resident_link;

// The socket lives in a runtime directory of the target's own, made once:
// a handler the user runs is never touched.
pc::ResidentLinkServer& Server() {
  static std::unique_ptr<pc::ResidentLinkServer> server = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lum-link-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(std::getenv("XDG_RUNTIME_DIR")); });
    std::string error;
    auto s = pc::ResidentLinkServer::Listen(error);
    if (!s) abort();
    return s;
  }();
  return *server;
}

int Connect() {
  sockaddr_un address;
  if (!link::SocketAddress(link::SocketPath(), address)) abort();
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) abort();
  // A non-blocking connect to a listening unix socket completes at once or
  // fails (a full backlog); the server accepts in its next round.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) abort();
  return fd;
}

void ReadReplies(int fd) {
  link::Reply reply;
  for (;;) {
    const ssize_t got = recv(fd, &reply, sizeof reply, MSG_DONTWAIT);
    if (got <= 0) return;
    if (got != ssize_t(sizeof reply) || reply.magic != link::kMagic) abort();
    if (reply.byte_count > link::kMaxCallerBytes) abort();
  }
}

void Send(int fd, const void* bytes, size_t count) {
  (void)!send(fd, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void SendKind(int fd, link::Kind kind) {
  link::Request request;
  request.kind = kind;
  Send(fd, &request, sizeof request);
}

void SendCall(int fd, FuzzInput& input) {
  link::Request request;
  request.ax = input.Word(), request.bx = input.Word(), request.cx = input.Word(), request.dx = input.Word();
  request.byte_count = uint16_t(link::CallerByteCount(request.ax));
  for (uint16_t i = 0; i < request.byte_count; ++i) request.bytes[i] = input.Byte();
  Send(fd, &request, sizeof request);
}

void SendRaw(int fd, FuzzInput& input) {
  uint8_t record[sizeof(link::Request) + 16] = {};
  link::Request plain;
  std::memcpy(record, &plain, sizeof plain);
  const size_t length = std::min<size_t>(input.Byte() + 32u, sizeof record);
  const size_t given = input.Byte() % 48;  // the header and a few of the caller's bytes
  for (size_t i = 0; i < given && i < length; ++i) record[i] = input.Byte();
  Send(fd, record, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::ResidentLinkServer& server = Server();
  auto clock = std::make_unique<pc::VirtualClock>(1'000'000'000);
  pc::VirtualClock& time = *clock;
  midi::ResidentPc pc(std::move(clock));
  if (!pc.handler().Install([](std::string_view) {})) abort();
  midi::LinkedResident linked(pc, server);
  const int fd = Connect();
  while (server.client_count() == 0) linked.RunOnce(0);
  FuzzInput input(data, size);
  while (!input.empty()) {
    switch (input.Byte() % 6) {
      case 0: SendCall(fd, input); break;
      case 1: SendRaw(fd, input); break;
      case 2: SendKind(fd, link::Kind::kHello); break;
      case 3: SendKind(fd, link::Kind::kCancel); break;
      case 4: SendKind(fd, link::Kind::kStop); break;
      case 5: time.Advance(uint64_t(input.Byte()) * 1'000'000); break;
    }
    linked.RunOnce(0);
    ReadReplies(fd);
  }
  close(fd);
  // The caller hangs up: the handler lets go of it and of a call it held.
  while (server.client_count() != 0) linked.RunOnce(0);
  return 0;
}
