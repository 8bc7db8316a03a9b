// The processor's run loop: entering code, running it slice by slice with
// the poll point between, the services behind native entries, faults. The
// core's own hooks are in processor_hooks.cpp.
#include "platform/machine/processor.h"

#include <x86emu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/machine/core_exit.h"
#include "platform/machine/processor_level.h"

namespace pc {

namespace {

constexpr uint8_t kDivideErrorVector = 0x00;
constexpr uint16_t kTrapFlag = 0x0100;
// What a service may change in the flags its caller gets back.
constexpr uint16_t kStatusFlags = 0x08D5;  // OF SF ZF AF PF CF
// F1 (the trap), the entry's index word, then IRET.
constexpr uint16_t kNativeTrapSize = 3;
// A trap of the host's own processor costs microseconds: it counts as this
// many accesses, so a divide error that returns to itself still lets the
// poll point come every millisecond or so.
constexpr uint32_t kHostTrapAccesses = 4096;

void RunInstructions(void* core) { x86emu_run(static_cast<x86emu_t*>(core), X86EMU_RUN_MAX_INSTR); }

std::string Describe(MachineCodeFault::Kind kind, uint16_t segment, uint16_t offset, uint8_t vector,
                     bool in_code) {
  using Kind = MachineCodeFault::Kind;
  char what[64];
  switch (kind) {
    case Kind::kInvalidOpcode: std::snprintf(what, sizeof what, "Invalid opcode"); break;
    case Kind::kHalted: std::snprintf(what, sizeof what, "Halted"); break;
    case Kind::kDivideOverflow: std::snprintf(what, sizeof what, "Divide overflow"); break;
    case Kind::kException: std::snprintf(what, sizeof what, "Processor exception %02X", vector); break;
    case Kind::kEmptyVector: std::snprintf(what, sizeof what, "No handler for INT %02X", vector); break;
    case Kind::kTooDeep: std::snprintf(what, sizeof what, "Interrupts nested too deeply"); break;
    case Kind::kNoReturn: std::snprintf(what, sizeof what, "Interrupt routine still running"); break;
    case Kind::kEndlessString: std::snprintf(what, sizeof what, "String instruction too long"); break;
    case Kind::kWaitInHandler: std::snprintf(what, sizeof what, "Wait inside an interrupt routine"); break;
  }
  if (!in_code) return what;
  char text[96];
  std::snprintf(text, sizeof text, "%s at %04X:%04X", what, segment, offset);
  return text;
}

}  // namespace

MachineCodeFault::MachineCodeFault(Kind kind, uint16_t segment, uint16_t offset, uint8_t vector, bool in_code)
    : std::runtime_error(Describe(kind, segment, offset, vector, in_code)),
      kind_(kind),
      segment_(segment),
      offset_(offset),
      vector_(vector) {}

Processor::Processor(Machine& machine) : machine_(machine) {
  machine_.memory().Write8(Machine::kRomSegment, kReturnTrapOffset, Machine::kNativeEntryOpcode);
}

Processor::~Processor() = default;

void Processor::StoreToMemory(uint32_t linear, uint32_t value, unsigned bytes) {
  linear &= kMemorySize - 1;
  uint8_t* m = machine_.memory().data();
  if (linear <= kMemorySize - 4) {
    if (bytes == 1) {
      m[linear] = uint8_t(value);
    } else if (bytes == 2) {
      const auto word = uint16_t(value);
      std::memcpy(m + linear, &word, 2);
    } else {
      std::memcpy(m + linear, &value, 4);
    }
  } else {
    for (unsigned i = 0; i < bytes; ++i) m[(linear + i) & (kMemorySize - 1)] = uint8_t(value >> (8 * i));
  }
  // The memory's own observer (the interpreter's write funnel) hears of it
  // as of any other write; then this processor's, which hears only its own.
  const CoreExitsAway cpp_code;
  machine_.memory().NoteWritten(linear, bytes);
  if (write_observer_) write_observer_(linear, bytes);
}

Processor::Level& Processor::Enter() {
  if (depth_ >= kMaxDepth) Fault(MachineCodeFault::Kind::kTooDeep, levels_[depth_ - 1]->Here());
  if (levels_.size() == depth_) {
    auto level = std::make_unique<Level>();
    level->processor = this;
    level->machine = &machine_;
    level->slice = &slice_;
    level->MakeCore();
    levels_.push_back(std::move(level));
  }
  Level& level = *levels_[depth_++];
  level.stop = Stop::kNone;
  level.failure = nullptr;
  level.in_interrupt = machine_.in_poll();
  level.budget_left = interrupt_budget_;
  level.accesses_since_fetch = 0;
  return level;
}

FarPointer Processor::StackForEntry(const Registers& r) const {
  if (depth_ > 0) return levels_[depth_ - 1]->Stack();
  if (host_stack_) return host_stack_();
  return FarPointer{r.sp, r.ss};
}

void Processor::CallInterrupt(FarPointer entry, Registers& r) {
  Execute(entry, FarPointer{kReturnTrapOffset, Machine::kRomSegment}, true, r);
}

void Processor::CallNear(FarPointer entry, uint16_t return_offset, Registers& r) {
  Execute(entry, FarPointer{return_offset, entry.segment}, false, r);
}

// An interrupt pushes the flags and a far return and clears IF and TF; a
// near call pushes the return offset alone.
void Processor::Execute(FarPointer entry, FarPointer return_to, bool as_interrupt, Registers& r) {
  const ArithmeticTrapHandler traps;
  const FarPointer stack = StackForEntry(r);
  Level& level = Enter();
  struct Leave {
    unsigned& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  level.Load(r, stack);
  if (as_interrupt) {
    level.Push(uint16_t(r.flags | kFlagsReservedOne));
    level.Push(return_to.segment);
    level.cpu().R_EFLG &= ~uint32_t(Registers::kInterrupt | kTrapFlag);
  }
  level.Push(return_to.offset);
  level.Jump(entry);
  Run(level, return_to.linear());
  level.Save(r);
}

void Processor::Run(Level& level, uint32_t return_linear) {
  using Kind = MachineCodeFault::Kind;
  for (;;) {
    const bool slice_over = RunSlice(level);
    if (level.failure) std::rethrow_exception(std::exchange(level.failure, nullptr));
    const FarPointer at = level.stopped_at;
    switch (level.stop) {
      case Stop::kTrap:
        if (at.linear() == return_linear) return;
        if (!machine_.IsNativeEntry(at)) Fault(Kind::kInvalidOpcode, at);
        RunNative(level, at);
        continue;
      case Stop::kException:
        Fault(level.stop_vector == kDivideErrorVector ? Kind::kDivideOverflow : Kind::kException, at,
              level.stop_vector);
      case Stop::kEmptyVector:
        Fault(Kind::kEmptyVector, at, level.stop_vector);
      case Stop::kHostDivideTrap:
        RaiseDivideError(level, at);
        continue;
      case Stop::kAbandoned:
        Fault(Kind::kEndlessString, at);
      case Stop::kNone:
        break;
    }
    StartSlice();
    if (slice_over) {
      BetweenSlices(level);
    } else {
      Halt(level);
    }
  }
}

// Runs to the end of the slice; true when it got there, false when the
// core stopped before. A slice is counted in instructions (and memory
// accesses: a string instruction repeats as one) across the stops for
// services and across entries, so code that calls a service in a loop, or
// a hook the host enters again and again, still reaches the poll point.
bool Processor::RunSlice(Level& level) {
  x86emu_regs_t& x = level.cpu();
  uint64_t left = slice_.end > instructions_ ? slice_.end - instructions_ : 0;
  if (level.in_interrupt) {
    if (level.budget_left == 0) Fault(MachineCodeFault::Kind::kNoReturn, level.Here());
    left = std::min(left, level.budget_left);
  }
  level.stop = Stop::kNone;
  if (left == 0 || slice_.cut) return true;
  x.mode &= ~uint32_t(_MODE_HALTED);
  const uint64_t before = x.R_TSC;
  level.core->max_instr = before + left;
  const CoreExit exit = RunCore(RunInstructions, level.core);
  const uint64_t ran = x.R_TSC - before;
  instructions_ += ran;
  if (level.in_interrupt) level.budget_left -= std::min(ran, level.budget_left);
  if (exit != CoreExit::kReturned) {
    level.StopAt(exit == CoreExit::kArithmeticTrap ? Stop::kHostDivideTrap : Stop::kAbandoned,
                 kDivideErrorVector);
    level.Recover();
    if (exit == CoreExit::kArithmeticTrap && (slice_.accesses += kHostTrapAccesses) >= kSliceAccesses)
      slice_.cut = true;
    return false;
  }
  return level.stop == Stop::kNone && (slice_.cut || ran >= left);
}

// The divide error the core left to the host (AAM 0, say): to the
// program's own handler on vector 0 as the 8086 would raise it (the
// instruction's address pushed), else a fault.
void Processor::RaiseDivideError(Level& level, FarPointer at) {
  const FarPointer handler = machine_.Vector(kDivideErrorVector);
  if (!IsProgramCode(machine_, handler)) Fault(MachineCodeFault::Kind::kDivideOverflow, at);
  x86emu_regs_t& x = level.cpu();
  x.mode = 0;
  level.Push(uint16_t(x.R_FLG));
  level.Push(at.segment);
  level.Push(at.offset);
  x.R_EFLG &= ~uint32_t(Registers::kInterrupt | kTrapFlag);
  level.Jump(handler);
}

void Processor::StartSlice() { slice_ = SliceClock{instructions_ + kSliceInstructions, 0, false}; }

// The service behind a native entry, as if its F1 were an instruction: it
// sees the registers and the flags its caller pushed, hands back registers
// and status flags (through the stacked copy), and the entry's IRET follows.
void Processor::RunNative(Level& level, FarPointer at) {
  Registers r;
  level.Save(r);
  Memory& memory = machine_.memory();
  const auto flags_offset = uint16_t(r.sp + 4);
  const uint16_t stacked_flags = memory.Read16(r.ss, flags_offset);
  r.flags = stacked_flags;
  machine_.RunNativeAt(at, r);
  level.LoadGeneral(r);
  level.StoreWord(r.ss, flags_offset, uint16_t((stacked_flags & ~kStatusFlags) | (r.flags & kStatusFlags)));
  level.Jump(FarPointer{uint16_t(at.offset + kNativeTrapSize), at.segment});
}

void Processor::BetweenSlices(Level& level) {
  if (level.in_interrupt) return;
  const bool interrupts_on = level.cpu().R_FLG & Registers::kInterrupt;
  if (!interrupts_on && ++slices_with_interrupts_off_ < kMaxSlicesWithInterruptsOff) return;
  slices_with_interrupts_off_ = 0;
  machine_.PollPoint();
}

// HLT waits for the next hardware interrupt; with interrupts off, or inside
// a handler (where none comes), nothing can ever wake it.
void Processor::Halt(Level& level) {
  const FarPointer after = level.Here();
  const bool interrupts_on = level.cpu().R_FLG & Registers::kInterrupt;
  if (!interrupts_on || level.in_interrupt)
    Fault(MachineCodeFault::Kind::kHalted, FarPointer{uint16_t(after.offset - 1), after.segment});
  // At the latest when a tick would come: ticks that only count ask for no
  // wake-up, but the code may be waiting for the count to move.
  machine_.Sleep(machine_.clock().NowNs() + Machine::kLongestTickNs);
  slices_with_interrupts_off_ = 0;
  machine_.PollPoint();
}

void Processor::Fault(const MachineCodeFault& fault) {
  if (fault_handler_) fault_handler_(fault);
  throw fault;
}

}  // namespace pc
