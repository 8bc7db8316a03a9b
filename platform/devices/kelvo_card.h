#pragma once
// The Kelvo MIDI/sound card on ports 284h-289h: the parallel interface with
// the sound generator behind it, and the MIDI serial interface.
//
// Port accesses take bus time (about 1 us each on the card's bus), so a
// program that waits for the serial interface by reading its status sees
// time pass even on a virtual clock; `bus_time_ns` tells how far the card's
// work has run ahead of the clock.
#include <cstdint>
#include <memory>

#include "platform/devices/kelvo_parallel_interface.h"
#include "platform/devices/kelvo_serial_interface.h"
#include "platform/devices/kelvo_sound_generator.h"
#include "platform/machine/machine.h"

namespace pc {

class KelvoCard {
 public:
  static constexpr uint16_t kFirstPort = 0x284;
  static constexpr uint16_t kPortCount = 6;
  static constexpr uint16_t kSerialStatusPort = 0x288;
  static constexpr uint16_t kSerialDataPort = 0x289;
  static constexpr uint64_t kPortAccessNs = 1000;

  // False when the environment says KELVO=absent: the slot is then empty
  // and its ports read FFh like any unused port.
  static bool PresentByEnvironment();
  // Maps the card on the machine's ports; nullptr when it is absent.
  static std::unique_ptr<KelvoCard> InstallIfPresent(Machine& machine);

  explicit KelvoCard(Machine& machine);
  KelvoCard(const KelvoCard&) = delete;
  KelvoCard& operator=(const KelvoCard&) = delete;

  KelvoParallelInterface& parallel() { return parallel_; }
  KelvoSoundGenerator& generator() { return generator_; }
  KelvoSerialInterface& serial() { return serial_; }

  uint64_t bus_time_ns() const;

 private:
  uint8_t Read(uint16_t port);
  void Write(uint16_t port, uint8_t value);
  uint64_t Access();

  Clock& clock_;
  uint64_t bus_time_ns_ = 0;
  KelvoParallelInterface parallel_;
  KelvoSoundGenerator generator_;
  KelvoSerialInterface serial_;
};

}  // namespace pc
