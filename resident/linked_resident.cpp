#include "resident/linked_resident.h"

#include <algorithm>
#include <memory>

namespace midi {

LinkedResident::LinkedResident(ResidentPc& pc, pc::ResidentLinkServer& server) : pc_(pc), server_(server) {
  server_.SetHandlers(pc::ResidentLinkServer::Handlers{
      [this](pc::resident_link::Request& request) { return Begin(request); },
      [this] { return pc_.timer().divisor(0); }, [this] { stop_requested_ = true; }});
}

pc::ResidentLinkServer::Resume LinkedResident::Begin(pc::resident_link::Request& request) {
  // The ticks that fell due before the call came are run first, as they
  // were on time: a late host must not move a note onto an earlier beat,
  // nor put the call's bytes on the card ahead of those ticks.
  pc_.machine().PollNow();
  // The request outlives its wait (the server keeps it), so the call may
  // point into its bytes.
  auto call = std::make_shared<ServiceCall>(
      ServiceCall{request.ax, request.bx, request.cx, request.dx, {request.bytes, request.byte_count}});
  SoundService& service = pc_.handler().service();
  const ServiceWait wait = service.Begin(*call);
  if (wait == ServiceWait::kNone) return {};
  return [&service, call, wait] { return service.Resume(*call, wait); };
}

void LinkedResident::RunOnce(uint64_t max_wait_ns) {
  pc::Machine& machine = pc_.machine();
  const uint64_t now = machine.clock().NowNs();
  const uint64_t next = machine.NextDeadline();
  server_.Serve(next > now ? std::min(next - now, max_wait_ns) : 0);
  machine.PollNow();
  server_.ResumeWaiting();
}

}  // namespace midi
