#pragma once
// The Kelvo card's sound generator, an AY-3-8910-type chip: three square-wave
// tone voices and one noise source, a mixer (register 7, a clear bit enables)
// and 16 logarithmic amplitude levels, clocked at 2 MHz. Tone period p gives
// 2 MHz / 16 / p Hz, so period 480 is middle C.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace pc {

class KelvoSoundGenerator {
 public:
  static constexpr uint32_t kClockHz = 2000000;
  static constexpr int kRegisters = 16;
  enum Register : uint8_t { kMixer = 7, kAmplitudeA = 8, kNoisePeriod = 6 };

  using WriteObserver = std::function<void(uint8_t reg, uint8_t value)>;
  void SetWriteObserver(WriteObserver o) { on_write_ = std::move(o); }

  // The chip's bus lines: BDIR and BC1 both high latch a register number
  // from the data lines, BDIR alone writes the latched register, BC1 alone
  // reads it. The chip acts when the lines enter a state.
  void Bus(bool bdir, bool bc1, uint8_t data);
  // What the chip drives onto the data lines while it is being read.
  uint8_t DataOut() const { return registers_[latched_]; }

  void WriteRegister(uint8_t reg, uint8_t value);
  uint8_t ReadRegister(uint8_t reg) const { return registers_[reg & 0x0F]; }

  // Fills `out` with the next samples of the mixed output, centred on 0.
  void Render(std::span<int16_t> out, uint32_t sample_rate);

 private:
  struct Voice {
    double position = 0;  // in counter steps (clock / 8) into the half wave
    bool high = false;
  };
  enum class BusState : uint8_t { kInactive, kRead, kWrite, kLatch };

  uint16_t TonePeriod(int voice) const;
  double ToneLevel(Voice& voice, uint16_t period, double steps);
  bool NoiseBit(double steps);
  double MixSample(double steps);

  std::array<uint8_t, kRegisters> registers_{};
  uint8_t latched_ = 0;
  BusState bus_ = BusState::kInactive;
  std::array<Voice, 3> voices_{};
  double noise_position_ = 0;
  uint32_t noise_shift_ = 1;
  double dc_in_ = 0, dc_out_ = 0;  // DC blocker: the chip's output is unipolar
  WriteObserver on_write_;
};

}  // namespace pc
