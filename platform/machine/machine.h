#pragma once
// The virtual PC's processor-side view: memory, the interrupt vector table
// with native entries, the port bus and the poll point where hardware events
// (timer ticks, key events) are delivered on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/memory.h"
#include "platform/machine/registers.h"

namespace pc {

// seg:off packed as the vector table holds it: offset in the low word.
struct FarPointer {
  uint16_t offset = 0;
  uint16_t segment = 0;
  uint32_t linear() const { return Linear(segment, offset); }
  bool operator==(const FarPointer&) const = default;
};

class PortBus;

class Machine {
 public:
  using NativeHandler = std::function<void(Registers&)>;
  // Machine code that is not a native entry; installed by the 8086 emulator.
  using CodeRunner = std::function<void(FarPointer, Registers&)>;

  // Segment of the "ROM" that holds the native entries. Each entry is a few
  // bytes of real memory (so a vector can point at it and programs can read
  // the bytes before it, as the "QK" signature test does).
  static constexpr uint16_t kRomSegment = 0xF000;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  PortBus& ports() { return *ports_; }

  // Adds a C++ service at a fresh ROM address. `prefix` bytes are placed
  // directly before the entry (for instance "QK").
  FarPointer AddNativeEntry(NativeHandler handler, const std::string& prefix = "");
  bool IsNativeEntry(FarPointer p) const;

  FarPointer Vector(uint8_t n) const;
  void SetVector(uint8_t n, FarPointer p);

  // INT n: through the vector table, as a program would see it.
  void Interrupt(uint8_t n, Registers& r);
  // A far call to p: native entries run their handler; anything else goes to
  // the code runner, or fails with std::runtime_error when there is none.
  void CallFar(FarPointer p, Registers& r);
  void SetCodeRunner(CodeRunner runner) { code_runner_ = std::move(runner); }

  // Poll point: delivers due timer ticks (INT 08h) and pending key events
  // (INT 09h). Cheap when nothing is due; called before every statement.
  void Poll();
  // Hooks the devices register so that Poll reaches them. Returns nothing due
  // -> cheap path.
  using PollHook = std::function<void()>;
  void AddPollHook(PollHook hook) { poll_hooks_.push_back(std::move(hook)); }

 private:
  Memory memory_;
  PortBus* ports_;
  std::vector<NativeHandler> natives_;
  uint16_t next_native_offset_ = 0x0100;
  std::vector<PollHook> poll_hooks_;
  CodeRunner code_runner_;
};

}  // namespace pc
