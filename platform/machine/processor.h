#pragma once
// The virtual PC's 8086: runs machine code on the machine's own memory and
// port bus (libx86emu is the instruction core). Code is entered from the
// host in two ways, both running until the routine returns to a trap byte:
// as an interrupt handler (flags and a far return pushed, ended by IRET) and
// by a near call (ended by RET).
//
// Inside the code, INT n goes through the vector table in memory, and a jump
// or interrupt into a native entry (its F1 trap byte) runs the C++ service
// and then the entry's IRET, so a routine can chain to the vector it
// replaced. Services run outside the instruction core: whatever they throw
// (a BASIC error, the end of the process) leaves through ordinary C++ frames.
//
// The code runs in slices; between slices the poll point runs (ticks, keys,
// Escape), unless the code keeps interrupts off for a moment. Code entered
// from inside the machine's poll (a tick or key handler) sees no further
// hardware interrupts, as behind the interrupt controller, and has a budget
// of instructions instead: one that never returns is a fault, not a hang.
//
// A native service may enter code again (a tick during a key wait that a
// routine made, say): each depth has its own instruction core, and the
// inner code runs on the stack the outer code was using.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/far_pointer.h"
#include "platform/machine/registers.h"

namespace pc {

class Machine;

// Machine code that cannot go on: where it stopped and why.
class MachineCodeFault : public std::runtime_error {
 public:
  enum class Kind : uint8_t {
    kInvalidOpcode,
    kHalted,          // HLT with interrupts off: nothing could wake it
    kDivideOverflow,  // DIV or IDIV with no program handler on vector 0
    kException,       // another processor exception with no program handler
    kEmptyVector,     // INT through a vector of 0000:0000
    kTooDeep,         // code or services entered inside each other too deep
    kNoReturn,        // an interrupt handler that ran past its budget
    kEndlessString,   // a string instruction with a 32-bit count in the millions
    kWaitInHandler,   // a wait (for a key, a note) inside a handler entered from the poll
  };
  // `in_code`: the fault stopped code at segment:offset; false for an
  // interrupt the host itself made (an empty vector).
  MachineCodeFault(Kind kind, uint16_t segment, uint16_t offset, uint8_t vector = 0, bool in_code = true);

  Kind kind() const { return kind_; }
  uint16_t segment() const { return segment_; }
  uint16_t offset() const { return offset_; }
  uint8_t vector() const { return vector_; }

 private:
  Kind kind_;
  uint16_t segment_, offset_;
  uint8_t vector_;
};

class Processor {
 public:
  // Code entered from the host returns to this byte of the ROM (a trap).
  static constexpr uint16_t kReturnTrapOffset = 0x00F0;
  static constexpr uint32_t kSliceInstructions = 50'000;
  // Slices in a row that may pass with interrupts off before the poll point
  // runs anyway (half a million instructions, about ten milliseconds), so
  // CLI and a loop that never ends can still be stopped.
  static constexpr uint32_t kMaxSlicesWithInterruptsOff = 10;
  // Instructions a handler entered from the poll may run (over a second).
  static constexpr uint64_t kDefaultInterruptBudget = 100'000'000;
  static constexpr unsigned kMaxDepth = 32;

  using StackSource = std::function<FarPointer()>;
  using FaultHandler = std::function<void(const MachineCodeFault&)>;
  using WriteObserver = std::function<void(uint32_t linear, unsigned bytes)>;

  explicit Processor(Machine& machine);
  ~Processor();
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // As INT would: flags and a far return pushed, interrupts and single-step
  // off, then entry's code until its IRET. r carries the registers in and out
  // (SS:SP are chosen here, see StackSource).
  void CallInterrupt(FarPointer entry, Registers& r);
  // A near call: the return offset (in entry's segment) is pushed and must
  // hold a byte that traps (Machine::kNativeEntryOpcode); the code runs until
  // RET brings it there. The flags are taken from r as they are.
  void CallNear(FarPointer entry, uint16_t return_offset, Registers& r);

  // Services and code inside each other too deep (Machine::kMaxServiceDepth).
  [[noreturn]] void RefuseNesting() {
    Fault(MachineCodeFault(MachineCodeFault::Kind::kTooDeep, 0, 0, 0, false));
  }
  // INT n from the host through a vector of 0000:0000: a fault.
  [[noreturn]] void RefuseEmptyVector(uint8_t n) {
    Fault(MachineCodeFault(MachineCodeFault::Kind::kEmptyVector, 0, 0, n, false));
  }
  // A service that would wait inside a handler entered from the poll (a key
  // read in a tick hook): no event comes there, so nothing could end it.
  [[noreturn]] void RefuseWaitInHandler() {
    Fault(MachineCodeFault(MachineCodeFault::Kind::kWaitInHandler, 0, 0, 0, false));
  }

  // The stack of code entered from the host while no code runs (the
  // program's own stack). Code entered inside code uses that code's stack.
  // Unset, r's SS:SP are used.
  void SetHostStack(StackSource source) { host_stack_ = std::move(source); }
  // Sees every fault before it is thrown, and may throw something else
  // in its place (a BASIC error).
  void SetFaultHandler(FaultHandler handler) { fault_handler_ = std::move(handler); }
  void SetInterruptBudget(uint64_t instructions) { interrupt_budget_ = instructions; }
  // Told after every byte, word or doubleword the code writes to memory
  // (which the memory's own observer, the write funnel, is told of too).
  void SetWriteObserver(WriteObserver observer) { write_observer_ = std::move(observer); }

  // Instructions run since the machine started (all depths).
  uint64_t instructions() const { return instructions_; }
  unsigned depth() const { return depth_; }

  // Every write the code makes to memory comes through here (and is noted
  // to the memory's write observer: pc::Memory::NoteWritten).
  void StoreToMemory(uint32_t linear, uint32_t value, unsigned bytes);

  // One depth of running code (opaque: the core's hooks reach it).
  struct Level;
  // Where the slice under way ends, whichever depth runs.
  struct SliceClock {
    uint64_t end = kSliceInstructions;  // instructions() at the next poll point
    uint32_t accesses = 0;
    bool cut = false;  // ended early by its memory accesses
  };

 private:

  void Execute(FarPointer entry, FarPointer return_to, bool as_interrupt, Registers& r);
  Level& Enter();
  FarPointer StackForEntry(const Registers& r) const;
  void Run(Level& level, uint32_t return_linear);
  bool RunSlice(Level& level);
  void StartSlice();
  void RaiseDivideError(Level& level, FarPointer at);
  void RunNative(Level& level, FarPointer at);
  void BetweenSlices(Level& level);
  void Halt(Level& level);
  [[noreturn]] void Fault(const MachineCodeFault& fault);
  [[noreturn]] void Fault(MachineCodeFault::Kind kind, FarPointer at, uint8_t vector = 0) {
    Fault(MachineCodeFault(kind, at.segment, at.offset, vector));
  }

  Machine& machine_;
  std::vector<std::unique_ptr<Level>> levels_;  // one per depth, made when first needed
  unsigned depth_ = 0;
  uint64_t instructions_ = 0;
  uint64_t interrupt_budget_ = kDefaultInterruptBudget;
  SliceClock slice_;
  uint32_t slices_with_interrupts_off_ = 0;  // in a row, whichever code ran them
  StackSource host_stack_;
  FaultHandler fault_handler_;
  WriteObserver write_observer_;
};

}  // namespace pc
