#pragma once
// Inside the processor: one depth of running code, shared by the core's
// hooks (processor_hooks.cpp) and the run loop (processor.cpp).
#include <x86emu.h>

#include <exception>

#include "platform/machine/machine.h"
#include "platform/machine/processor.h"

namespace pc {

inline constexpr uint16_t kFlagsReservedOne = 0x0002;  // always set in the flags register
// Memory accesses end a slice too: a string instruction repeats as one.
inline constexpr uint32_t kSliceAccesses = 8 * Processor::kSliceInstructions;

// Why the instruction core last stopped before its slice was over.
enum class Stop : uint8_t { kNone, kTrap, kException, kEmptyVector, kHostDivideTrap, kAbandoned };

// One depth of running code: an instruction core of its own, so that code
// entered inside a service leaves the outer code's state untouched.
struct Processor::Level {
  Processor* processor = nullptr;
  Machine* machine = nullptr;
  x86emu_t* core = nullptr;
  Stop stop = Stop::kNone;
  FarPointer stopped_at;
  uint8_t stop_vector = 0;
  std::exception_ptr failure;  // thrown by a device behind a port
  bool in_interrupt = false;   // entered from the machine's poll
  uint64_t budget_left = 0;
  SliceClock* slice = nullptr;        // the processor's, shared by every depth
  uint32_t accesses_since_fetch = 0;  // a string instruction repeats as one

  ~Level() {
    if (core) x86emu_done(core);
  }
  void MakeCore();
  // After the core was left by a jump: no instruction is under way, and
  // none of the interrupts it had raised for it (AAM 0 raises the divide
  // error and then divides all the same) is still pending.
  void Recover() {
    cpu().mode = 0;
    cpu().intr_type = 0;
  }
  x86emu_regs_t& cpu() { return core->x86; }
  FarPointer Here() { return FarPointer{uint16_t(cpu().R_IP), cpu().R_CS}; }
  FarPointer Stack() { return FarPointer{uint16_t(cpu().R_SP), cpu().R_SS}; }
  void SetSegment(sel_t* which, uint16_t value) { x86emu_set_seg_register(core, which, value); }
  void Jump(FarPointer to) {
    SetSegment(cpu().R_CS_SEL, to.segment);
    cpu().R_EIP = to.offset;
  }
  // A word inside its segment: at offset FFFFh its high byte wraps to 0.
  void StoreWord(uint16_t segment, uint16_t offset, uint16_t value) {
    if (offset != 0xFFFF) return processor->StoreToMemory(Linear(segment, offset), value, 2);
    processor->StoreToMemory(Linear(segment, offset), uint8_t(value), 1);
    processor->StoreToMemory(Linear(segment, 0), uint8_t(value >> 8), 1);
  }
  void Push(uint16_t value) {
    const auto sp = uint16_t(cpu().R_SP - 2);
    cpu().R_ESP = sp;
    StoreWord(cpu().R_SS, sp, value);
  }
  void StopAt(Stop why, uint8_t vector = 0) {
    stop = why;
    stopped_at = FarPointer{uint16_t(cpu().saved_eip), cpu().saved_cs};
    stop_vector = vector;
    x86emu_stop(core);
  }

  // All of a routine's registers at its entry, in real mode.
  void Load(const Registers& r, FarPointer stack) {
    x86emu_regs_t& x = cpu();
    x.R_CR0 = 0;  // whatever a previous routine set
    x.mode = 0;
    LoadGeneral(r);
    x.R_ESP = stack.offset;
    x.R_EFLG = r.flags | kFlagsReservedOne;
    SetSegment(x.R_SS_SEL, stack.segment);
    SetSegment(x.R_FS_SEL, 0);
    SetSegment(x.R_GS_SEL, 0);
  }
  void Save(Registers& r) {
    x86emu_regs_t& x = cpu();
    SaveGeneral(r);
    r.sp = uint16_t(x.R_SP);
    r.ss = x.R_SS;
    r.cs = x.R_CS;
    r.ip = uint16_t(x.R_IP);
    r.flags = uint16_t(x.R_FLG);
  }
  // What a service sees and hands back: not the stack, the code address or
  // the flags register (the flags go back through the stacked copy that
  // IRET pops).
  void LoadGeneral(const Registers& r) {
    x86emu_regs_t& x = cpu();
    x.R_EAX = r.ax();
    x.R_EBX = r.bx();
    x.R_ECX = r.cx();
    x.R_EDX = r.dx();
    x.R_ESI = r.si;
    x.R_EDI = r.di;
    x.R_EBP = r.bp;
    SetSegment(x.R_DS_SEL, r.ds);
    SetSegment(x.R_ES_SEL, r.es);
  }
  void SaveGeneral(Registers& r) {
    x86emu_regs_t& x = cpu();
    r.ax() = x.R_AX;
    r.bx() = x.R_BX;
    r.cx() = x.R_CX;
    r.dx() = x.R_DX;
    r.si = x.R_SI;
    r.di = x.R_DI;
    r.bp = x.R_BP;
    r.ds = x.R_DS;
    r.es = x.R_ES;
  }
};

// A vector that points at the program's own code (not at a service, not
// empty).
inline bool IsProgramCode(Machine& machine, FarPointer vector) {
  return vector.packed() != 0 && !machine.IsNativeEntry(vector);
}

}  // namespace pc
