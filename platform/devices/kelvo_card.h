#pragma once
// The Kelvo MIDI/sound card on ports 284h-289h: the parallel interface with
// the sound generator behind it, and the MIDI serial interface.
//
// The card's state lies in a KelvoCardMemory, which may be shared with
// other processes (there is one card on the one bus, whichever program
// drives it); each access takes the memory's lock. Every register write and
// MIDI byte the card puts out goes into the state's ring of events, for the
// process that makes the card heard (TakeEvents); the observers hear only
// this process's own.
//
// Port accesses take bus time (about 1 us each on the card's bus), so a
// program that waits for the serial interface by reading its status sees
// time pass even on a virtual clock; `bus_time_ns` tells how far this
// process's work on the card has run ahead of its clock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/devices/kelvo_card_state.h"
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
  // Maps the card on the machine's ports; nullptr when it is absent by the
  // environment or there is no memory for it.
  static std::unique_ptr<KelvoCard> InstallIfPresent(Machine& machine, std::shared_ptr<KelvoCardMemory> memory);

  KelvoCard(Machine& machine, std::shared_ptr<KelvoCardMemory> memory);
  KelvoCard(const KelvoCard&) = delete;
  KelvoCard& operator=(const KelvoCard&) = delete;

  // This process's own register writes and MIDI bytes, as they happen.
  using RegisterObserver = KelvoSoundGenerator::WriteObserver;
  using MidiObserver = KelvoSerialInterface::ByteObserver;
  void SetRegisterObserver(RegisterObserver o) { on_register_ = std::move(o); }
  void SetMidiObserver(MidiObserver o) { on_midi_ = std::move(o); }

  uint8_t GeneratorRegister(uint8_t reg);
  std::array<uint8_t, 16> GeneratorRegisters();
  uint64_t SerialFrameTimeNs();
  uint64_t bus_time_ns() const;

  // Where the ring's next event will be: a reader starts from here.
  uint64_t EventCursor();
  // Appends the events from `cursor` on, of every process, oldest first,
  // and moves the cursor past them. False when some were overwritten before
  // they were read (the reader fell a whole ring behind): the rest follow.
  bool TakeEvents(uint64_t& cursor, std::vector<KelvoCardEvent>& out);

 private:
  class Locked;

  uint8_t Read(uint16_t port);
  void Write(uint16_t port, uint8_t value);
  uint64_t Access();
  void Record(uint8_t kind, uint8_t a, uint8_t b);

  Clock& clock_;
  std::shared_ptr<KelvoCardMemory> memory_;
  KelvoCardState& state_;
  uint64_t bus_time_ns_ = 0;
  uint64_t access_ns_ = 0;  // the access being carried out
  KelvoParallelInterface parallel_;
  KelvoSoundGenerator generator_;
  KelvoSerialInterface serial_;
  RegisterObserver on_register_;
  MidiObserver on_midi_;
};

}  // namespace pc
