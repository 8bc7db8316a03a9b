#pragma once
// The Kelvo card's state as one block of plain bytes, so that it can lie in
// memory that every process with the card on its bus maps: there is one
// card, as there was one in the PC, whichever program drives it. It holds
// the parallel interface's latches, the sound generator's registers and bus
// lines, the serial interface's setting and busy time, and a ring of what
// the card puts out (generator register writes, MIDI bytes), from which the
// process that makes the card heard plays it.
//
// Nothing in it is trusted as an index without its mask: another process
// of the same user writes it too.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pc {

struct KelvoCardEvent {
  enum Kind : uint8_t { kRegisterWrite = 1, kMidiByte = 2 };
  uint64_t time_ns;  // on the host's monotonic clock, shared by all processes
  uint8_t kind;
  uint8_t a;  // the register, or the MIDI byte
  uint8_t b;  // the register's value
  uint8_t unused[5];
};
static_assert(sizeof(KelvoCardEvent) == 16);

struct KelvoCardState {
  static constexpr uint32_t kMagic = 0x4452434B;  // "KCRD"
  static constexpr uint32_t kVersion = 1;
  static constexpr uint64_t kEventCapacity = 16384;

  struct Parallel {
    uint8_t control;
    uint8_t latch[3];  // ports A, B, C
  };
  struct Generator {
    uint8_t registers[16];
    uint8_t latched;  // the register the next write goes to
    uint8_t bus;      // the bus lines' state: KelvoSoundGenerator::BusState
  };
  struct Serial {
    uint8_t control;
    uint64_t busy_until_ns;  // transmit empty again from then on
  };

  uint32_t magic;
  uint32_t version;
  Parallel parallel;
  Generator generator;
  Serial serial;
  uint64_t events_written;  // since power-on; event n is at n % kEventCapacity
  KelvoCardEvent events[kEventCapacity];

  // As at power-on: every port an input, the generator silent, the serial
  // interface at divide-by-64, 8 data bits, 1 stop bit.
  void PowerOn();
};

// Where a card's state lives and how its users take turns at it.
class KelvoCardMemory {
 public:
  virtual ~KelvoCardMemory() = default;
  virtual KelvoCardState& state() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

  // In this process only: tests, and machines that share a card among
  // themselves.
  static std::shared_ptr<KelvoCardMemory> Private();
};

}  // namespace pc
