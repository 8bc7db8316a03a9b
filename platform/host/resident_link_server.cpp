#include "platform/host/resident_link_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/host/resident_link_client.h"

namespace pc {
namespace {

using resident_link::Kind;
using resident_link::Request;
using resident_link::Status;

// Far more callers than a user runs lumbasics, each of them holding its
// connection for its whole life; the descriptor limit may lower it. More
// are told no (and lumbasic says so once).
constexpr size_t kMaxClients = 4096;
// Descriptors kept for everything else the handler opens (the card's
// outputs, the sound device, the sequencer).
constexpr size_t kDescriptorsKept = 64;

size_t ClientLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxClients;
  return limit.rlim_cur > 2 * kDescriptorsKept ? std::min<size_t>(kMaxClients, limit.rlim_cur - kDescriptorsKept)
                                                : kDescriptorsKept;
}
// Requests taken from one client per round, so that a flood cannot starve
// the ticks or the other callers.
constexpr int kRequestsPerRound = 16;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool ValidRequest(const Request& r, ssize_t size) {
  if (size != ssize_t(sizeof r) || r.magic != resident_link::kMagic) return false;
  if (r.kind < Kind::kHello || r.kind > Kind::kStop) return false;
  return r.kind != Kind::kCall || r.byte_count == resident_link::CallerByteCount(r.ax);
}

}  // namespace

std::unique_ptr<ResidentLinkServer> ResidentLinkServer::Listen(std::string& error) {
  if (!resident_link::PrepareSocketDirectory(error)) return nullptr;
  const std::string path = resident_link::SocketPath();
  ResidentLinkClient::StopHandler();  // a second handler takes over from the first

  const std::string temporary = path + "." + std::to_string(getpid());
  sockaddr_un address;
  if (!resident_link::SocketAddress(temporary, address)) {
    error = path + ": path too long for a socket";
    return nullptr;
  }
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  unlink(temporary.c_str());
  struct stat st {};
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(temporary.c_str(), 0600) != 0 ||
      listen(fd, 16) != 0 || rename(temporary.c_str(), path.c_str()) != 0 || stat(path.c_str(), &st) != 0) {
    error = path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<ResidentLinkServer>(new ResidentLinkServer(fd, path, st.st_dev, st.st_ino));
}

ResidentLinkServer::ResidentLinkServer(int fd, std::string path, dev_t dev, ino_t ino)
    : listen_fd_(fd),
      spare_fd_(open("/dev/null", O_RDONLY | O_CLOEXEC)),
      max_clients_(ClientLimit()),
      path_(std::move(path)),
      dev_(dev),
      ino_(ino) {}

// The name goes first: a new handler waiting for this one to hang up its
// callers renames its own socket into place only after that.
ResidentLinkServer::~ResidentLinkServer() {
  if (!Superseded()) unlink(path_.c_str());
  close(listen_fd_);
  if (spare_fd_ >= 0) close(spare_fd_);
  for (auto& [fd, client] : clients_) close(fd);
}

bool ResidentLinkServer::Superseded() const {
  struct stat st {};
  return stat(path_.c_str(), &st) != 0 || st.st_dev != dev_ || st.st_ino != ino_;
}

void ResidentLinkServer::Serve(uint64_t timeout_ns) {
  std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
  for (auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
  const timespec timeout{time_t(timeout_ns / 1000000000u), long(timeout_ns % 1000000000u)};
  if (ppoll(fds.data(), fds.size(), &timeout, nullptr) <= 0) return;
  for (size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    // Requests still queued are read before a hang-up is noticed.
    if (!ReadRequests(fds[i].fd) || ((fds[i].revents & (POLLHUP | POLLERR)) && !(fds[i].revents & POLLIN)))
      Drop(fds[i].fd);
  }
  if (fds[0].revents & POLLIN) Accept();
}

void ResidentLinkServer::Accept() {
  for (;;) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && spare_fd_ >= 0) {
      close(spare_fd_);
      fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) Refuse(fd);
      spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
      continue;
    }
    if (fd < 0) return;
    if (!resident_link::PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    if (clients_.size() >= max_clients_) {
      Refuse(fd);
      continue;
    }
    clients_[fd];
  }
}

void ResidentLinkServer::Refuse(int fd) {
  Reply(fd, Kind::kHello, Status::kRefused);
  close(fd);
}

// False when the client is to be dropped (gone, or speaking garbage).
bool ResidentLinkServer::ReadRequests(int fd) {
  for (int n = 0; n < kRequestsPerRound; ++n) {
    auto request = std::make_unique<Request>();
    const ssize_t got = recv(fd, request.get(), sizeof *request, MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0 || !ValidRequest(*request, got)) return false;
    auto it = clients_.find(fd);
    if (it == clients_.end() || !Handle(fd, it->second, std::move(request))) return false;
  }
  return true;
}

bool ResidentLinkServer::Handle(int fd, Client& client, std::unique_ptr<Request> request) {
  switch (request->kind) {
    case Kind::kHello: return Reply(fd, Kind::kHello, Status::kDone);
    case Kind::kStop:
      if (handlers_.stop) handlers_.stop();
      return Reply(fd, Kind::kStop, Status::kStopping);
    case Kind::kCancel:
      if (!client.waiting) return true;  // the call finished first: its reply is on its way
      client.waiting.reset();
      client.resume = nullptr;
      std::erase(waiting_order_, fd);
      return Reply(fd, Kind::kCall, Status::kCancelled);
    case Kind::kCall:
      break;
  }
  if (client.waiting) return false;  // one call at a time, as on one processor
  Resume resume = handlers_.begin ? handlers_.begin(*request) : Resume();
  if (!resume) return Reply(fd, Kind::kCall, Status::kDone, request.get());
  client.waiting = std::move(request);
  client.resume = std::move(resume);
  client.told_held_ms = NowMs();
  waiting_order_.push_back(fd);
  return true;
}

void ResidentLinkServer::ResumeWaiting() {
  std::vector<int> done, dropped;
  const int64_t now = NowMs();
  for (int fd : waiting_order_) {
    Client& client = clients_.at(fd);
    if (!client.resume()) {
      // A caller that hears nothing for a while takes us for gone.
      if (now - client.told_held_ms >= resident_link::kHeldNoticeMs) {
        client.told_held_ms = now;
        if (!Reply(fd, Kind::kCall, Status::kHeld)) dropped.push_back(fd);
      }
      continue;
    }
    done.push_back(fd);
    if (!Reply(fd, Kind::kCall, Status::kDone, client.waiting.get())) dropped.push_back(fd);
    client.waiting.reset();
    client.resume = nullptr;
  }
  for (int fd : done) std::erase(waiting_order_, fd);
  for (int fd : dropped) Drop(fd);
}

bool ResidentLinkServer::Reply(int fd, Kind kind, Status status, const Request* request) {
  resident_link::Reply reply;
  reply.kind = kind;
  reply.status = status;
  reply.timer_divisor = handlers_.timer_divisor ? handlers_.timer_divisor() : 65536;
  if (request && resident_link::WritesCallerBytes(request->ax)) {
    reply.byte_count = request->byte_count;
    std::memcpy(reply.bytes, request->bytes, request->byte_count);
  }
  // A caller that does not read its replies is not waited for.
  return send(fd, &reply, sizeof reply, MSG_DONTWAIT | MSG_NOSIGNAL) == ssize_t(sizeof reply);
}

void ResidentLinkServer::Drop(int fd) {
  if (clients_.erase(fd) == 0) return;
  std::erase(waiting_order_, fd);
  close(fd);
}

}  // namespace pc
