#include "platform/host/resident_link_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/host/file_appearance_watch.h"
#include "platform/host/user_notice.h"

namespace pc {
namespace {

using resident_link::Kind;
using resident_link::Reply;
using resident_link::Request;
using resident_link::Status;
using Outcome = ResidentLinkClient::Outcome;

constexpr int kPollSliceMs = 5;
constexpr int kStopWaitMs = 2000;

// The socket of a handler that did not answer in time. It is not tried
// again: a stopped handler would hold every SOUND for the whole deadline.
// A handler that takes the socket over puts a new one in its place.
using SocketIdentity = ResidentLinkClient::SocketIdentity;
std::optional<SocketIdentity> g_silent_socket;
bool g_silence_told = false;

std::optional<SocketIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return SocketIdentity{st.st_dev, st.st_ino, uint64_t(st.st_ctim.tv_sec) * 1000000000u + uint64_t(st.st_ctim.tv_nsec)};
}

// Once for the run: the user hears why the sound stopped.
void TellIfSilent(Outcome outcome) {
  if (outcome != Outcome::kSilent || g_silence_told) return;
  g_silence_told = true;
  TellUser("the resident sound handler does not answer; SOUND and ENVELOPE go on without it");
}

// Once for the run as well: a handler that serves all the callers it can
// holds no call of ours, and SOUND would otherwise do nothing without a word.
bool g_refusal_told = false;

void TellRefused() {
  if (g_refusal_told) return;
  g_refusal_told = true;
  TellUser("the resident sound handler serves as many callers as it can; SOUND and ENVELOPE do nothing");
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t NowMs(const ResidentLinkClient::Waiting& waiting) {
  return waiting.clock ? int64_t(waiting.clock->NowNs() / 1'000'000) : NowMs();
}

// A handler that has stopped taking calls (SIGSTOP) with its queue of
// callers full would hold a blocking connect for ever, out of Escape's
// reach: the socket connects without blocking, and a full queue is tried
// again, with the caller's machine going on, until the deadline.
Outcome ConnectWithinDeadline(int fd, const sockaddr_un& address, const ResidentLinkClient::Waiting& waiting) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return Outcome::kGone;
  const int64_t deadline = NowMs(waiting) + resident_link::kAnswerDeadlineMs;
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    if (errno != EAGAIN) return Outcome::kGone;
    if (waiting.between) waiting.between();
    if (waiting.interrupted && waiting.interrupted()) return Outcome::kInterrupted;
    if (NowMs(waiting) >= deadline) return Outcome::kSilent;
    poll(nullptr, 0, kPollSliceMs);
  }
  return fcntl(fd, F_SETFL, flags) == 0 ? Outcome::kAnswered : Outcome::kGone;
}

// Vector 80h's end: one INT 80h becomes one request, the caller's bytes at
// CX:BX go with it and come back for the envelope call.
class LinkedService {
 public:
  LinkedService(Machine& machine, std::unique_ptr<ResidentLinkClient> client, std::function<bool()> interrupted)
      : machine_(machine), client_(std::move(client)), interrupted_(std::move(interrupted)) {
    ProgramTimer(client_->timer_divisor());
  }

  void Call(Registers& r) {
    const ResidentLinkClient::Waiting waiting{[this] { machine_.PollNow(); }, interrupted_, &machine_.clock()};
    if (!client_) {  // the handler may have been restarted
      Outcome outcome = Outcome::kGone;
      client_ = ResidentLinkClient::Connect(waiting, &outcome);
      TellIfSilent(outcome);
    }
    if (!client_) return;
    Request request;
    request.ax = r.ax(), request.bx = r.bx(), request.cx = r.cx(), request.dx = r.dx();
    request.byte_count = uint16_t(resident_link::CallerByteCount(r.ax()));
    Memory& memory = machine_.memory();
    for (uint16_t i = 0; i < request.byte_count; ++i) request.bytes[i] = memory.Read8(r.cx(), uint16_t(r.bx() + i));
    Reply reply;
    const Outcome outcome = client_->Exchange(request, reply, waiting);
    if (outcome != Outcome::kAnswered) {
      // Gone, silent or given up: the call did nothing, as without a
      // handler, and the connection, which may still bring its reply, goes.
      client_.reset();
      TellIfSilent(outcome);
      return;
    }
    if (resident_link::WritesCallerBytes(r.ax()) && reply.byte_count == request.byte_count)
      for (uint16_t i = 0; i < reply.byte_count; ++i) memory.Write8(r.cx(), uint16_t(r.bx() + i), reply.bytes[i]);
    if (reply.timer_divisor != divisor_) ProgramTimer(reply.timer_divisor);
  }

 private:
  // The handler raised the shared timer's rate; here each process has its
  // own timer, so the caller's is set to the rate the handler reports.
  void ProgramTimer(uint32_t divisor) {
    divisor_ = divisor;
    const uint16_t count = uint16_t(divisor);  // 65536 is programmed as 0
    machine_.ports().Out(0x43, 0x36);
    machine_.ports().Out(0x40, uint8_t(count));
    machine_.ports().Out(0x40, uint8_t(count >> 8));
  }

  Machine& machine_;
  std::unique_ptr<ResidentLinkClient> client_;
  std::function<bool()> interrupted_;
  uint32_t divisor_ = 0;
};

// Points vector 80h at the link while a handler listens, and back at what it
// was once the handler has gone, but only while the vector is still the
// link's or what it was: a program that took it over keeps it. The socket's
// comings and goings are learnt from the file system at the machine's polls,
// so an idle machine does no work for them.
class LinkWatch {
 public:
  LinkWatch(Machine& machine, std::function<bool()> interrupted)
      : machine_(machine),
        interrupted_(std::move(interrupted)),
        vector_before_(machine.Vector(0x80)),
        socket_(resident_link::SocketPath()) {}

  bool TryInstall() {
    Outcome outcome = Outcome::kGone;
    auto client = ResidentLinkClient::Connect({{}, {}, &machine_.clock()}, &outcome);
    TellIfSilent(outcome);
    if (!client) return false;
    service_ = std::make_shared<LinkedService>(machine_, std::move(client), interrupted_);
    // One entry for every handler that comes: the ROM is not used up.
    if (!entry_) entry_ = machine_.AddNativeEntry([this](Registers& r) { Call(r); }, "QK");
    machine_.SetVector(0x80, *entry_);
    return true;
  }

  void Poll() {
    const uint64_t now = machine_.clock().NowNs();
    if (now < next_look_ns_) return;
    next_look_ns_ = now + kLookEveryNs;
    if (!socket_.Changed()) return;
    const FarPointer vector = machine_.Vector(0x80);
    if (entry_ && vector == *entry_) {
      // Gone, or another handler in its place (which is connected anew).
      if (!TryInstall()) {
        service_.reset();
        machine_.SetVector(0x80, vector_before_);
      }
    } else if (vector == vector_before_) {
      TryInstall();
    }
  }

 private:
  // While the socket comes and goes, a poll looks at most this often.
  static constexpr uint64_t kLookEveryNs = 200'000'000;

  void Call(Registers& r) {
    if (auto service = service_) service->Call(r);  // the call may end the link
  }

  Machine& machine_;
  std::function<bool()> interrupted_;
  FarPointer vector_before_;
  FileAppearanceWatch socket_;  // made before the first look, so that nothing is missed
  std::shared_ptr<LinkedService> service_;
  std::optional<FarPointer> entry_;
  uint64_t next_look_ns_ = 0;
};

}  // namespace

std::unique_ptr<ResidentLinkClient> ResidentLinkClient::Connect(const Waiting& waiting, Outcome* outcome) {
  Outcome ignored;
  Outcome& why = outcome ? *outcome : ignored;
  why = Outcome::kGone;
  std::string error;
  if (!resident_link::SocketDirectoryIsPrivate(resident_link::SocketDirectory(), error)) return nullptr;
  const std::string path = resident_link::SocketPath();
  const std::optional<SocketIdentity> identity = IdentityOf(path);
  if (!identity) return nullptr;
  if (identity == g_silent_socket) {
    why = Outcome::kSilent;
    return nullptr;
  }
  sockaddr_un address;
  if (!resident_link::SocketAddress(path, address)) return nullptr;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  why = ConnectWithinDeadline(fd, address, waiting);
  if (why == Outcome::kSilent) g_silent_socket = identity;
  if (why != Outcome::kAnswered || !resident_link::PeerIsSameUser(fd)) {
    if (why == Outcome::kAnswered) why = Outcome::kGone;
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ResidentLinkClient> client(new ResidentLinkClient(fd, *identity));
  Request hello;
  hello.kind = Kind::kHello;
  Reply reply;
  why = client->Exchange(hello, reply, waiting);
  // A handler that cannot take another caller says so and hangs up at once,
  // perhaps before the greeting reaches it: its answer is still there to read.
  if (why == Outcome::kGone && recv(fd, &reply, sizeof reply, MSG_DONTWAIT) == ssize_t(sizeof reply) &&
      reply.magic == resident_link::kMagic)
    why = Outcome::kAnswered;
  if (why == Outcome::kAnswered && reply.status == Status::kRefused) {
    TellRefused();
    why = Outcome::kGone;
  }
  return why == Outcome::kAnswered ? std::move(client) : nullptr;
}

bool ResidentLinkClient::StopHandler() {
  auto client = Connect();
  if (!client) return false;
  Request stop;
  stop.kind = Kind::kStop;
  Reply reply;
  if (client->Exchange(stop, reply, {}) != Outcome::kAnswered) return true;
  // The handler closes its end once it has let go of its devices.
  pollfd p{client->fd_, POLLIN, 0};
  const int64_t until = NowMs() + kStopWaitMs;
  char byte;
  while (NowMs() < until && poll(&p, 1, int(until - NowMs())) > 0 && recv(client->fd_, &byte, 1, 0) > 0) {
  }
  return true;
}

ResidentLinkClient::~ResidentLinkClient() { close(fd_); }

bool ResidentLinkClient::Send(const Request& request) {
  return send(fd_, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request);
}

// Waits in slices, so that the caller's machine goes on between them. The
// deadline counts from the last word of the handler: a call it holds for
// long (a full queue of long notes) is fine while it keeps saying so.
Outcome ResidentLinkClient::Exchange(const Request& request, Reply& reply, const Waiting& waiting) {
  if (!Send(request)) return Outcome::kGone;
  int64_t deadline = NowMs(waiting) + resident_link::kAnswerDeadlineMs;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) > 0) {
      const ssize_t got = recv(fd_, &reply, sizeof reply, 0);
      if (got != ssize_t(sizeof reply) || reply.magic != resident_link::kMagic) return Outcome::kGone;
      timer_divisor_ = reply.timer_divisor;
      if (reply.status != Status::kHeld) return Outcome::kAnswered;
      deadline = NowMs(waiting) + resident_link::kAnswerDeadlineMs;
      continue;
    }
    if (waiting.between) waiting.between();
    if (waiting.interrupted && waiting.interrupted()) return Outcome::kInterrupted;
    if (NowMs(waiting) >= deadline) {
      g_silent_socket = socket_;
      return Outcome::kSilent;
    }
  }
}

bool InstallResidentLinkIfListening(Machine& machine, std::function<bool()> interrupted) {
  auto watch = std::make_shared<LinkWatch>(machine, std::move(interrupted));
  const bool found = watch->TryInstall();
  machine.AddPollHook([watch] { watch->Poll(); });
  return found;
}

}  // namespace pc
