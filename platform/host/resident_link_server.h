#pragma once
// The resident handler's end of the INT 80h link: a unix socket that only
// processes of the same user may use. A call is answered when the handler
// would have returned from it, so a caller waits on a full queue or for
// the next beat as it did on DOS, while the handler goes on serving the
// ticks and its other callers.
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/host/resident_link_protocol.h"

namespace pc {

class ResidentLinkServer {
 public:
  // True once a waiting call has completed.
  using Resume = std::function<bool()>;
  struct Handlers {
    // Runs the call as far as it goes; an empty Resume means it is done.
    // The call may change request.bytes (the caller's memory).
    std::function<Resume(resident_link::Request& request)> begin;
    std::function<uint32_t()> timer_divisor;
    std::function<void()> stop;
  };

  // Takes over the socket path: a handler that listens there is asked to
  // stop first, then the new socket replaces the old name in one step.
  static std::unique_ptr<ResidentLinkServer> Listen(std::string& error);
  ~ResidentLinkServer();
  ResidentLinkServer(const ResidentLinkServer&) = delete;
  ResidentLinkServer& operator=(const ResidentLinkServer&) = delete;

  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  // Waits up to timeout_ns for connections and requests and handles them.
  // A signal ends the wait early.
  void Serve(uint64_t timeout_ns);
  // Tries the waiting calls again (after ticks have run), oldest first, and
  // tells the callers of those still held that they are.
  void ResumeWaiting();
  // Another handler has taken the socket path.
  bool Superseded() const;

  size_t client_count() const { return clients_.size(); }

 private:
  struct Client {
    std::unique_ptr<resident_link::Request> waiting;
    Resume resume;
    int64_t told_held_ms = 0;  // when the caller last heard from us
  };

  ResidentLinkServer(int fd, std::string path, dev_t dev, ino_t ino);
  void Accept();
  void Refuse(int fd);
  bool ReadRequests(int fd);
  bool Handle(int fd, Client& client, std::unique_ptr<resident_link::Request> request);
  bool Reply(int fd, resident_link::Kind kind, resident_link::Status status,
             const resident_link::Request* request = nullptr);
  void Drop(int fd);

  int listen_fd_;
  // Held back for the moment the process runs out of descriptors, so that a
  // caller waiting in the backlog can still be told no (else it would keep
  // the listening socket readable, and the handler spinning).
  int spare_fd_;
  size_t max_clients_;
  std::string path_;
  dev_t dev_;
  ino_t ino_;
  Handlers handlers_;
  std::map<int, Client> clients_;
  std::deque<int> waiting_order_;
};

}  // namespace pc
