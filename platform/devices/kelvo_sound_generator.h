#pragma once
// The Kelvo card's sound generator, an AY-3-8910-type chip, as the bus sees
// it: sixteen registers written and read through its bus lines. Its sound
// is made by KelvoSoundRenderer from the writes.
#include <cstdint>
#include <functional>

#include "platform/devices/kelvo_card_state.h"

namespace pc {

class KelvoSoundGenerator {
 public:
  static constexpr uint32_t kClockHz = 2000000;
  static constexpr int kRegisters = 16;
  enum Register : uint8_t { kMixer = 7, kAmplitudeA = 8, kNoisePeriod = 6 };
  enum class BusState : uint8_t { kInactive, kRead, kWrite, kLatch };

  // The registers and the bus lines live in the card's state.
  explicit KelvoSoundGenerator(KelvoCardState::Generator& state) : s_(state) {}

  using WriteObserver = std::function<void(uint8_t reg, uint8_t value)>;
  void SetWriteObserver(WriteObserver o) { on_write_ = std::move(o); }

  // The chip's bus lines: BDIR and BC1 both high latch a register number
  // from the data lines, BDIR alone writes the latched register, BC1 alone
  // reads it. The chip acts when the lines enter a state.
  void Bus(bool bdir, bool bc1, uint8_t data);
  // What the chip drives onto the data lines while it is being read.
  uint8_t DataOut() const { return s_.registers[s_.latched & 0x0F]; }

  void WriteRegister(uint8_t reg, uint8_t value);
  uint8_t ReadRegister(uint8_t reg) const { return s_.registers[reg & 0x0F]; }

  // The bits of each register the chip keeps.
  static uint8_t Masked(uint8_t reg, uint8_t value);

 private:
  KelvoCardState::Generator& s_;
  WriteObserver on_write_;
};

}  // namespace pc
