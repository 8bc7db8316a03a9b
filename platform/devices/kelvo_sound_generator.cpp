/*
 * Turns changes of the two bus lines into register latches and writes, all kept in the card's
 * shared state.
 */
#include "platform/devices/kelvo_sound_generator.h"

#include <array>

namespace pc {
namespace {

// Register 1, for example, keeps four bits: FFh written reads back as 0Fh.
constexpr std::array<uint8_t, 16> kRegisterMask = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                                   0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

}  // namespace

uint8_t KelvoSoundGenerator::Masked(uint8_t reg, uint8_t value) { return value & kRegisterMask[reg & 0x0F]; }

void KelvoSoundGenerator::Bus(bool bdir, bool bc1, uint8_t data) {
  const BusState state = bdir ? (bc1 ? BusState::kLatch : BusState::kWrite)
                              : (bc1 ? BusState::kRead : BusState::kInactive);
  // Acting only on a change keeps a repeated port C value from writing twice; a second write needs
  // another state in between.
  if (uint8_t(state) == s_.bus) return;
  s_.bus = uint8_t(state);
  if (state == BusState::kLatch) {
    // The upper nibble is the chip select: only 0 addresses this chip.
    if ((data & 0xF0) == 0) s_.latched = data;
  } else if (state == BusState::kWrite) {
    WriteRegister(s_.latched, data);
  }
}

void KelvoSoundGenerator::WriteRegister(uint8_t reg, uint8_t value) {
  reg &= 0x0F;
  s_.registers[reg] = Masked(reg, value);
  // The observer gets the value unmasked.
  if (on_write_) on_write_(reg, value);
}

}  // namespace pc
