#include "platform/bios/rom_bios.h"

#include "platform/bios/bios_data_area.h"

namespace pc {

namespace {
// Vectors 00h-1Fh (processor, hardware and BIOS) must lead somewhere: an
// entry that returns at once, installed before the real services claim theirs.
Machine& WithDefaultVectors(Machine& machine) {
  const FarPointer ignore = machine.AddNativeEntry([](Registers&) {});
  for (int n = 0; n < 0x20; ++n) machine.SetVector(uint8_t(n), ignore);
  Memory& m = machine.memory();
  m.Write16(bda::kSegment, bda::kEquipment, 0x0021);  // a floppy, 80x25 colour
  m.Write16(bda::kSegment, bda::kMemorySizeKib, 640);
  return machine;
}
}  // namespace

RomBios::RomBios(Machine& machine, KeyboardController& keyboard, uint32_t initial_ticks)
    : video_(WithDefaultVectors(machine)),
      keyboard_(machine, keyboard),
      tick_(machine, initial_ticks),
      clock_(machine) {}

}  // namespace pc
