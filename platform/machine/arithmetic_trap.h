#pragma once
// The instruction core divides on the host's own processor, and for a few
// operands (AAM 0, a 32-bit IDIV of -2^63 by -1) it does not check first:
// the host raises SIGFPE where the 8086 would raise its divide error. Inside
// the core such a trap is turned into a return, so that the processor can
// raise the divide error itself; anywhere else SIGFPE goes to whatever
// handled it before.
//
// The core is C and keeps no host resources, so leaving it by siglongjmp is
// safe; C++ code the core calls back (devices behind ports, the write
// observer) runs with the traps away (ArithmeticTrapsAway), so no
// C++ frame is ever jumped over.
namespace pc {

// Installs the handler while it lives (the outermost entry into code holds
// one); the previous disposition of SIGFPE comes back after it.
class ArithmeticTrapHandler {
 public:
  ArithmeticTrapHandler();
  ~ArithmeticTrapHandler();
  ArithmeticTrapHandler(const ArithmeticTrapHandler&) = delete;
  ArithmeticTrapHandler& operator=(const ArithmeticTrapHandler&) = delete;
};

// Runs core(argument); false when an arithmetic trap ended it instead.
bool RunCatchingArithmeticTraps(void (*core)(void*), void* argument);

// While one lives, a trap is not the core's (C++ called back from it).
class ArithmeticTrapsAway {
 public:
  ArithmeticTrapsAway();
  ~ArithmeticTrapsAway();
  ArithmeticTrapsAway(const ArithmeticTrapsAway&) = delete;
  ArithmeticTrapsAway& operator=(const ArithmeticTrapsAway&) = delete;

 private:
  void* saved_;
};

}  // namespace pc
