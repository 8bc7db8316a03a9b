#include "platform/devices/kelvo_sound_generator.h"

#include <algorithm>
#include <cmath>

namespace pc {
namespace {

// Register masks: which bits of each register the chip keeps.
constexpr std::array<uint8_t, 16> kRegisterMask = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                                   0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

// 16 levels, 3 dB apart; level 0 is silent.
const std::array<double, 16> kAmplitude = [] {
  std::array<double, 16> table{};
  for (int level = 1; level < 16; ++level) table[level] = std::pow(2.0, (level - 15) / 2.0);
  return table;
}();

constexpr double kFullScale = 32767.0 * 0.8 / 3.0;  // three voices at full level stay in range

}  // namespace

void KelvoSoundGenerator::Bus(bool bdir, bool bc1, uint8_t data) {
  const BusState state = bdir ? (bc1 ? BusState::kLatch : BusState::kWrite)
                              : (bc1 ? BusState::kRead : BusState::kInactive);
  if (state == bus_) return;
  bus_ = state;
  if (state == BusState::kLatch) {
    // The upper nibble is the chip select: only 0 addresses this chip.
    if ((data & 0xF0) == 0) latched_ = data;
  } else if (state == BusState::kWrite) {
    WriteRegister(latched_, data);
  }
}

void KelvoSoundGenerator::WriteRegister(uint8_t reg, uint8_t value) {
  reg &= 0x0F;
  registers_[reg] = value & kRegisterMask[reg];
  if (on_write_) on_write_(reg, value);
}

uint16_t KelvoSoundGenerator::TonePeriod(int voice) const {
  const uint16_t period = uint16_t(registers_[2 * voice] | (registers_[2 * voice + 1] << 8));
  return period == 0 ? 1 : period;
}

// Share of the sample during which the voice is high, walking its edges: a
// box filter that keeps high tones from folding down into audible ones.
double KelvoSoundGenerator::ToneLevel(Voice& voice, uint16_t period, double steps) {
  double high_time = 0;
  double remaining = steps;
  while (voice.position + remaining >= period) {
    const double run = period - voice.position;
    if (voice.high) high_time += run;
    remaining -= run;
    voice.position = 0;
    voice.high = !voice.high;
  }
  voice.position += remaining;
  if (voice.high) high_time += remaining;
  return high_time / steps;
}

bool KelvoSoundGenerator::NoiseBit(double steps) {
  const uint8_t period = std::max<uint8_t>(registers_[kNoisePeriod], 1);
  noise_position_ += steps;
  while (noise_position_ >= 2.0 * period) {
    noise_position_ -= 2.0 * period;
    // 17-bit shift register with taps 0 and 3, shifted at clock / 16 / period.
    const uint32_t feedback = (noise_shift_ ^ (noise_shift_ >> 3)) & 1;
    noise_shift_ = (noise_shift_ >> 1) | (feedback << 16);
  }
  return noise_shift_ & 1;
}

double KelvoSoundGenerator::MixSample(double steps) {
  const uint8_t mixer = registers_[kMixer];
  const bool noise = NoiseBit(steps);
  double sum = 0;
  for (int v = 0; v < 3; ++v) {
    const double tone = ToneLevel(voices_[v], TonePeriod(v), steps);
    const bool tone_on = !(mixer & (1 << v));
    const bool noise_on = !(mixer & (8 << v));
    // A disabled input holds its line high, as on the chip.
    const double level = (tone_on ? tone : 1.0) * (noise_on ? (noise ? 1.0 : 0.0) : 1.0);
    sum += level * kAmplitude[registers_[kAmplitudeA + v] & 0x0F];
  }
  return sum;
}

void KelvoSoundGenerator::Render(std::span<int16_t> out, uint32_t sample_rate) {
  // The tone counters count at a eighth of the clock and turn the output
  // over every period counts: a full wave is 16 x period clocks.
  const double steps = double(kClockHz) / 8.0 / sample_rate;
  for (int16_t& sample : out) {
    const double in = MixSample(steps);
    dc_out_ = in - dc_in_ + 0.995 * dc_out_;
    dc_in_ = in;
    sample = int16_t(std::clamp(dc_out_ * kFullScale, -32768.0, 32767.0));
  }
}

}  // namespace pc
