#include "platform/devices/kelvo_sound_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/devices/kelvo_sound_generator.h"

namespace pc {
namespace {

// 16 levels, 3 dB apart; level 0 is silent.
const std::array<double, 16> kAmplitude = [] {
  std::array<double, 16> table{};
  for (int level = 1; level < 16; ++level) table[level] = std::pow(2.0, (level - 15) / 2.0);
  return table;
}();

constexpr double kFullScale = 32767.0 * 0.8 / 3.0;  // three voices at full level stay in range

}  // namespace

void KelvoSoundRenderer::WriteRegister(uint8_t reg, uint8_t value) {
  registers_[reg & 0x0F] = KelvoSoundGenerator::Masked(reg, value);
}

void KelvoSoundRenderer::Continue(const std::array<uint8_t, 16>& registers) {
  for (uint8_t reg = 0; reg < registers.size(); ++reg) WriteRegister(reg, registers[reg]);
  dc_in_ = SteadyLevel();
  dc_out_ = 0;
}

// The mixed level's mean: a voice whose tone and noise are both off holds
// its line high, one that is on is high half the time.
double KelvoSoundRenderer::SteadyLevel() const {
  const uint8_t mixer = registers_[KelvoSoundGenerator::kMixer];
  double sum = 0;
  for (int v = 0; v < 3; ++v) {
    const bool constant = (mixer & (1 << v)) && (mixer & (8 << v));
    sum += (constant ? 1.0 : 0.5) * kAmplitude[registers_[KelvoSoundGenerator::kAmplitudeA + v] & 0x0F];
  }
  return sum;
}

uint16_t KelvoSoundRenderer::TonePeriod(int voice) const {
  const uint16_t period = uint16_t(registers_[2 * voice] | (registers_[2 * voice + 1] << 8));
  return period == 0 ? 1 : period;
}

// Share of the sample during which the voice is high, walking its edges: a
// box filter that keeps high tones from folding down into audible ones.
double KelvoSoundRenderer::ToneLevel(Voice& voice, uint16_t period, double steps) {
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

bool KelvoSoundRenderer::NoiseBit(double steps) {
  const uint8_t period = std::max<uint8_t>(registers_[KelvoSoundGenerator::kNoisePeriod], 1);
  noise_position_ += steps;
  while (noise_position_ >= 2.0 * period) {
    noise_position_ -= 2.0 * period;
    // 17-bit shift register with taps 0 and 3, shifted at clock / 16 / period.
    const uint32_t feedback = (noise_shift_ ^ (noise_shift_ >> 3)) & 1;
    noise_shift_ = (noise_shift_ >> 1) | (feedback << 16);
  }
  return noise_shift_ & 1;
}

double KelvoSoundRenderer::MixSample(double steps) {
  const uint8_t mixer = registers_[KelvoSoundGenerator::kMixer];
  const bool noise = NoiseBit(steps);
  double sum = 0;
  for (int v = 0; v < 3; ++v) {
    const double tone = ToneLevel(voices_[v], TonePeriod(v), steps);
    const bool tone_on = !(mixer & (1 << v));
    const bool noise_on = !(mixer & (8 << v));
    // A disabled input holds its line high, as on the chip.
    const double level = (tone_on ? tone : 1.0) * (noise_on ? (noise ? 1.0 : 0.0) : 1.0);
    sum += level * kAmplitude[registers_[KelvoSoundGenerator::kAmplitudeA + v] & 0x0F];
  }
  return sum;
}

// Every line holds still and the DC blocker has let its level go: what
// follows is silence until a register changes, made without any work.
bool KelvoSoundRenderer::Settled() const {
  if (std::abs(dc_out_ * kFullScale) >= 1.0) return false;
  const uint8_t mixer = registers_[KelvoSoundGenerator::kMixer];
  for (int v = 0; v < 3; ++v) {
    const bool heard = registers_[KelvoSoundGenerator::kAmplitudeA + v] & 0x0F;
    if (heard && !((mixer & (1 << v)) && (mixer & (8 << v)))) return false;
  }
  return dc_in_ == SteadyLevel();
}

void KelvoSoundRenderer::Render(std::span<int16_t> out, uint32_t sample_rate) {
  if (Settled()) {
    std::fill(out.begin(), out.end(), int16_t(0));
    return;
  }
  // The tone counters count at a eighth of the clock and turn the output
  // over every period counts: a full wave is 16 x period clocks.
  const double steps = double(KelvoSoundGenerator::kClockHz) / 8.0 / sample_rate;
  for (int16_t& sample : out) {
    const double in = MixSample(steps);
    dc_out_ = in - dc_in_ + 0.995 * dc_out_;
    dc_in_ = in;
    sample = int16_t(std::clamp(dc_out_ * kFullScale, -32768.0, 32767.0));
  }
}

}  // namespace pc
