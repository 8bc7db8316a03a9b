#pragma once
// The sound of the Kelvo card's generator: three square-wave tone voices
// and one noise source, a mixer (register 7, a clear bit enables) and 16
// logarithmic amplitude levels, clocked at 2 MHz. Tone period p gives
// 2 MHz / 16 / p Hz, so period 480 is middle C. It keeps its own copy of the
// registers, told of each write as it comes to be heard.
#include <array>
#include <cstdint>
#include <span>

namespace pc {

class KelvoSoundRenderer {
 public:
  void WriteRegister(uint8_t reg, uint8_t value);
  // Takes the registers as the chip holds them already (it has been sounding
  // before anyone listened): the output starts at its steady level, not
  // with the click of a level switched on.
  void Continue(const std::array<uint8_t, 16>& registers);
  // Fills `out` with the next samples of the mixed output, centred on 0.
  void Render(std::span<int16_t> out, uint32_t sample_rate);

 private:
  struct Voice {
    double position = 0;  // in counter steps (clock / 8) into the half wave
    bool high = false;
  };

  uint16_t TonePeriod(int voice) const;
  double ToneLevel(Voice& voice, uint16_t period, double steps);
  bool NoiseBit(double steps);
  double MixSample(double steps);
  double SteadyLevel() const;
  bool Settled() const;

  std::array<uint8_t, 16> registers_{};
  std::array<Voice, 3> voices_{};
  double noise_position_ = 0;
  uint32_t noise_shift_ = 1;
  double dc_in_ = 0, dc_out_ = 0;  // DC blocker: the chip's output is unipolar
};

}  // namespace pc
