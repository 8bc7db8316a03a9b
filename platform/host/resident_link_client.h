#pragma once
// The caller's end of the INT 80h link to the resident sound handler.
//
// lumbasic's DOS layer calls InstallResidentLinkIfListening once its virtual
// PC is up: whenever a handler listens on the socket (now, or later: the
// machine's polls learn from the file system when the socket appears or
// goes), vector 80h is pointed at a native entry preceded by "QK" (so SOUND
// and ENVELOPE find it as they found the DOS handler), and the timer is set
// to the handler's published rate; once the handler has gone, the vector is
// put back. A
// call that the handler holds (a full queue, the beat wait) keeps the
// caller's machine polled, so its ticks and keys go on; when `interrupted`
// says so (Escape pressed), the call is given up and the handler drops it.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host/resident_link_protocol.h"
#include "platform/machine/machine.h"

namespace pc {

class ResidentLinkClient {
 public:
  // nullptr when no handler of this user listens.
  static std::unique_ptr<ResidentLinkClient> Connect();
  // Asks a listening handler to end and waits (a short while) until it has.
  // False when none was listening.
  static bool StopHandler();

  ~ResidentLinkClient();
  ResidentLinkClient(const ResidentLinkClient&) = delete;
  ResidentLinkClient& operator=(const ResidentLinkClient&) = delete;

  struct Waiting {
    std::function<void()> between;      // runs every few milliseconds while the reply is due
    std::function<bool()> interrupted;  // true: give the call up
    int timeout_ms = -1;                // -1: as long as it takes
  };
  // Sends a request and waits for its reply. False when the link is gone.
  bool Exchange(const resident_link::Request& request, resident_link::Reply& reply, const Waiting& waiting);

  // The handler's timer divisor, as last reported.
  uint32_t timer_divisor() const { return timer_divisor_; }

 private:
  explicit ResidentLinkClient(int fd) : fd_(fd) {}
  bool Send(const resident_link::Request& request);

  int fd_;
  uint32_t timer_divisor_ = 65536;
};

// See the top of this file. Returns whether a handler was found at once.
bool InstallResidentLinkIfListening(Machine& machine, std::function<bool()> interrupted = {});

}  // namespace pc
