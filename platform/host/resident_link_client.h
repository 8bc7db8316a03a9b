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
// says so (Escape pressed), the call is given up at once and the handler
// drops it. A handler that neither answers nor says that it holds the call
// within kAnswerDeadlineMs (stopped, say) is taken for gone: the user is
// told once, and SOUND and ENVELOPE go on as without a handler until
// another one takes the socket over.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/resident_link_protocol.h"
#include "platform/machine/clock.h"
#include "platform/machine/machine.h"

namespace pc {

class ResidentLinkClient {
 public:
  struct Waiting {
    std::function<void()> between;      // runs every few milliseconds while the reply is due
    std::function<bool()> interrupted;  // true: give the call up
    // The deadline is counted on the caller's machine's clock (a test's
    // virtual one passes only when it is told to); the host's monotonic
    // clock when there is none.
    const Clock* clock;  // (left out of a braced list, none)
  };
  // Which socket file a handler was reached by.
  struct SocketIdentity {
    uint64_t device;
    uint64_t inode;
    uint64_t changed_ns;  // an inode number may be given again to a later socket
    bool operator==(const SocketIdentity&) const = default;
  };
  enum class Outcome : uint8_t {
    kAnswered,
    kGone,         // the handler hung up, or nobody listens
    kSilent,       // no word from the handler within the deadline
    kInterrupted,  // given up by the caller
  };

  // nullptr when no handler of this user listens, or the one there is known
  // to be silent or does not answer, or it turns us away (it serves as many
  // callers as it can; said once on standard error); `outcome` then says which.
  static std::unique_ptr<ResidentLinkClient> Connect(const Waiting& waiting = {}, Outcome* outcome = nullptr);
  // Asks a listening handler to end and waits (a short while) until it has.
  // False when none was listening.
  static bool StopHandler();

  ~ResidentLinkClient();
  ResidentLinkClient(const ResidentLinkClient&) = delete;
  ResidentLinkClient& operator=(const ResidentLinkClient&) = delete;

  // Sends a request and waits for its reply. Any outcome but kAnswered
  // leaves the connection unusable: a reply may still be on its way.
  Outcome Exchange(const resident_link::Request& request, resident_link::Reply& reply, const Waiting& waiting);

  // The handler's timer divisor, as last reported.
  uint32_t timer_divisor() const { return timer_divisor_; }

 private:
  ResidentLinkClient(int fd, SocketIdentity socket) : fd_(fd), socket_(socket) {}
  bool Send(const resident_link::Request& request);

  int fd_;
  SocketIdentity socket_;
  uint32_t timer_divisor_ = 65536;
};

// See the top of this file. Returns whether a handler was found at once.
bool InstallResidentLinkIfListening(Machine& machine, std::function<bool()> interrupted = {});

}  // namespace pc
