// The instruction core's hooks: its one hook for memory and ports, and the
// one for interrupts and processor exceptions. They run inside the core, so
// they do no more than they must; whatever needs C++ work stops the core and
// is done by the run loop (processor.cpp).
#include <cstring>
#include <exception>

#include "platform/machine/core_exit.h"
#include "platform/machine/processor_level.h"

namespace pc {

namespace {

constexpr uint8_t kInvalidOpcodeVector = 0x06;

unsigned AccessBytes(unsigned type) {
  switch (type & 0xFF) {
    case X86EMU_MEMIO_16: return 2;
    case X86EMU_MEMIO_32: return 4;
    default: return 1;
  }
}

Processor::Level& LevelOf(x86emu_t* core) { return *static_cast<Processor::Level*>(core->_private); }

uint32_t LoadFromMemory(const Memory& memory, uint32_t linear, unsigned bytes) {
  linear &= kMemorySize - 1;
  const uint8_t* m = memory.data();
  uint32_t value = 0;
  if (linear <= kMemorySize - 4) {
    // Fixed sizes, so each is one load (the host is little-endian, as the 8086).
    if (bytes == 1) return m[linear];
    if (bytes == 2) {
      uint16_t word;
      std::memcpy(&word, m + linear, 2);
      return word;
    }
    std::memcpy(&value, m + linear, 4);
    return value;
  }
  for (unsigned i = 0; i < bytes; ++i) value |= uint32_t(m[(linear + i) & (kMemorySize - 1)]) << (8 * i);
  return value;
}

uint32_t InFromPort(PortBus& ports, uint16_t port, unsigned bytes) {
  if (bytes == 1) return ports.In(port);
  if (bytes == 2) return ports.In16(port);
  return ports.In16(port) | uint32_t(ports.In16(uint16_t(port + 2))) << 16;
}

void OutToPort(PortBus& ports, uint16_t port, uint32_t value, unsigned bytes) {
  if (bytes == 1) return ports.Out(port, uint8_t(value));
  ports.Out16(port, uint16_t(value));
  if (bytes == 4) ports.Out16(uint16_t(port + 2), uint16_t(value >> 16));
}

// No instruction of an 8086 makes a million accesses (REP MOVSW with CX
// FFFFh makes 131070): one that does has a 32-bit count and is given up.
constexpr uint32_t kMostAccessesOfOneInstruction = 1u << 20;

void CountAccess(Processor::Level& level, bool fetch) {
  if (fetch) {
    level.accesses_since_fetch = 0;
  } else if (++level.accesses_since_fetch > kMostAccessesOfOneInstruction) {
    AbandonCore();
  }
  if (++level.slice->accesses == kSliceAccesses) {
    level.slice->cut = true;
    x86emu_stop(level.core);
  }
}

// The core's one hook for memory and ports: reads straight from the
// machine's memory, writes through the processor's store, ports to the bus
// (never the host's own ports).
unsigned OnAccess(x86emu_t* core, u32 address, u32* value, unsigned type) {
  Processor::Level& level = LevelOf(core);
  const unsigned bytes = AccessBytes(type);
  const unsigned kind = type & ~0xFFu;
  if (kind == X86EMU_MEMIO_W) {
    level.processor->StoreToMemory(address, *value, bytes);
  } else if (kind == X86EMU_MEMIO_I || kind == X86EMU_MEMIO_O) {
    // Devices are C++: what one throws waits until the core has stopped.
    const CoreExitsAway cpp_code;
    try {
      PortBus& ports = level.machine->ports();
      if (kind == X86EMU_MEMIO_I) {
        *value = InFromPort(ports, uint16_t(address), bytes);
      } else {
        OutToPort(ports, uint16_t(address), *value, bytes);
      }
    } catch (...) {
      if (!level.failure) level.failure = std::current_exception();
      x86emu_stop(core);
    }
  } else {  // a read or an instruction fetch
    *value = LoadFromMemory(level.machine->memory(), address, bytes);
  }
  CountAccess(level, kind == X86EMU_MEMIO_X);
  return 0;
}



// Interrupts and processor exceptions, seen before the core acts on them.
// Whatever needs C++ work stops the core; Run does the work.
int OnInterrupt(x86emu_t* core, u8 number, unsigned type) {
  Processor::Level& level = LevelOf(core);
  const bool exception = (type & INTR_TYPE_FAULT) || (type & INTR_MODE_RESTART);
  // The F1 of a native entry, a return trap, or an opcode with no meaning.
  if (exception && number == kInvalidOpcodeVector) {
    level.StopAt(Stop::kTrap);
    return 1;
  }
  const FarPointer vector = level.machine->Vector(number);
  if (exception) {
    if (IsProgramCode(*level.machine, vector)) return 0;  // the program handles it
    level.StopAt(Stop::kException, number);
    return 1;
  }
  if (vector.packed() == 0) {
    level.StopAt(Stop::kEmptyVector, number);
    return 1;
  }
  return 0;  // through the vector table, as the 8086 does
}

}  // namespace

void Processor::Level::MakeCore() {
  core = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
  if (core == nullptr) throw std::bad_alloc();
  core->_private = this;
  x86emu_set_memio_handler(core, OnAccess);
  x86emu_set_intr_handler(core, OnInterrupt);
}

}  // namespace pc
