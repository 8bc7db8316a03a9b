#pragma once
// Leaving the instruction core other than by its return. The core is C and
// keeps no host resources, so leaving it by siglongjmp is safe, as long as
// no C++ frame with anything to destroy is jumped over.
//
// - An arithmetic trap: the core divides on the host's own processor, and
//   for a few operands (AAM 0, a 32-bit IDIV of -2^63 by -1) it does not
//   check first, so the host raises SIGFPE where the 8086 would raise its
//   divide error. Inside the core that trap is turned into a leave.
// - Abandoning: a hook the core calls may give up the instruction under way
//   (one that would run for ever, a string instruction with a 32-bit count).
//
// C++ code the core calls back with frames to unwind (devices behind ports,
// the write observer) runs with the exits away (CoreExitsAway): a trap in
// it goes to whatever handled SIGFPE before.
namespace pc {

enum class CoreExit { kReturned, kArithmeticTrap, kAbandoned };

// Installs the SIGFPE handler while it lives (the outermost entry into code
// holds one); the previous disposition comes back after it.
class ArithmeticTrapHandler {
 public:
  ArithmeticTrapHandler();
  ~ArithmeticTrapHandler();
  ArithmeticTrapHandler(const ArithmeticTrapHandler&) = delete;
  ArithmeticTrapHandler& operator=(const ArithmeticTrapHandler&) = delete;
};

// Runs core(argument) and tells how it was left.
CoreExit RunCore(void (*core)(void*), void* argument);

// From a hook the core called, with nothing to destroy on the way.
[[noreturn]] void AbandonCore();

// While one lives, the core cannot be left (C++ called back from it).
class CoreExitsAway {
 public:
  CoreExitsAway();
  ~CoreExitsAway();
  CoreExitsAway(const CoreExitsAway&) = delete;
  CoreExitsAway& operator=(const CoreExitsAway&) = delete;

 private:
  void* saved_;
};

}  // namespace pc
