#pragma once
// The resident handler as installed on a virtual PC: the card test, the
// hooked tick and service vectors, the cleared queues and the raised tick
// rate, and the state they share.
#include <functional>
#include <string_view>

#include "platform/machine/machine.h"
#include "resident/resident_state.h"
#include "resident/sound_service.h"
#include "resident/tick_handler.h"

namespace midi {

inline constexpr std::string_view kBanner =
    "MIDI/SOUND Resident Handler Ver 1.02\r\n"
    "Kelvo card sound and MIDI service on INT 80h\r\n";
inline constexpr std::string_view kCardNotFound = "error : Kelvo card not found !\a\r\n";
inline constexpr std::string_view kInstalled = "Installed Ok\r\n";

constexpr uint8_t kTickVector = 0x1C;
constexpr uint8_t kServiceVector = 0x80;

class ResidentHandler {
 public:
  using Print = std::function<void(std::string_view)>;

  ResidentHandler(pc::Machine& machine, TickHandler::WorkClock work_clock = {});

  // The installing run up to residence: banner, card test, vectors, queues,
  // rate index 50, "Installed Ok". False when the card is missing; then
  // nothing is hooked.
  bool Install(const Print& print);
  // The same without the last message, for a host that has more to set up
  // before it can say so.
  bool InstallHandlers(const Print& print);

  ResidentState& state() { return state_; }
  SoundService& service() { return service_; }
  TickHandler& tick_handler() { return tick_handler_; }

  // Runs before every tick's work (the host renders sound up to then).
  void SetBeforeTick(std::function<void()> hook) { before_tick_ = std::move(hook); }

 private:
  bool CardPresent();
  void HookVectors();
  void ServiceInterrupt(pc::Registers& r);

  pc::Machine& machine_;
  ResidentState state_;
  SoundService service_;
  TickHandler tick_handler_;
  std::function<void()> before_tick_;
};

}  // namespace midi
