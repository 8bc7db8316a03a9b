#pragma once
// The resident handler serving its callers over the link: each round takes
// the callers' requests, runs the ticks that are due, and answers the calls
// that were waiting for them.
#include <cstdint>

#include "platform/host/resident_link_server.h"
#include "resident/resident_pc.h"

namespace midi {

class LinkedResident {
 public:
  LinkedResident(ResidentPc& pc, pc::ResidentLinkServer& server);

  // Sleeps until the next tick is due (at most max_wait_ns) or a caller
  // speaks, then does what is due.
  void RunOnce(uint64_t max_wait_ns);
  // A caller asked the handler to end (midires --stop, or a new midires).
  bool stop_requested() const { return stop_requested_; }

 private:
  pc::ResidentLinkServer::Resume Begin(pc::resident_link::Request& request);

  ResidentPc& pc_;
  pc::ResidentLinkServer& server_;
  bool stop_requested_ = false;
};

}  // namespace midi
