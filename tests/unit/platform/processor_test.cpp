// The 8086 on the machine's memory and ports. Each routine is written out
// as its bytes beside the instructions they assemble from.
#include "platform/machine/processor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr uint16_t kCode = 0x2000;  // the routines' segment
constexpr uint16_t kData = 0x3000;
constexpr uint16_t kReturn = 0x0000;  // offset of the near calls' return trap
constexpr uint16_t kEntry = 0x0100;

class ProcessorTest : public ::testing::Test {
 protected:
  ProcessorTest() : machine(std::make_unique<VirtualClock>()) {
    machine.memory().Write8(kCode, kReturn, Machine::kNativeEntryOpcode);
    processor().SetHostStack([] { return FarPointer{0xFF00, kData}; });
  }

  Processor& processor() { return machine.processor(); }
  void Put(uint16_t segment, uint16_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) machine.memory().Write8(segment, offset++, b);
  }
  void Code(std::initializer_list<uint8_t> bytes) { Put(kCode, kEntry, bytes); }
  Registers Call(Registers r = {}) {
    r.ds = r.es = kData;
    processor().CallNear(FarPointer{kEntry, kCode}, kReturn, r);
    return r;
  }
  MachineCodeFault CallFault() {
    try {
      Call();
    } catch (const MachineCodeFault& fault) {
      EXPECT_EQ(processor().depth(), 0u);
      return fault;
    }
    ADD_FAILURE() << "no fault";
    return MachineCodeFault(MachineCodeFault::Kind::kTooDeep, 0, 0);
  }

  Machine machine;
};

TEST_F(ProcessorTest, NearCallRunsToItsReturnOnTheHostStack) {
  std::vector<uint32_t> writes;
  processor().SetWriteObserver([&](uint32_t linear, unsigned bytes) {
    writes.push_back(linear);
    EXPECT_EQ(bytes, 2u);
  });
  Code({0x01, 0xD8,              // add ax, bx
        0xA3, 0x10, 0x00,        // mov [0010h], ax
        0xC3});                  // ret
  Registers in;
  in.ax() = 0x1200;
  in.bx() = 0x0034;
  const Registers out = Call(in);
  EXPECT_EQ(out.ax(), 0x1234);
  EXPECT_EQ(machine.memory().Read16(kData, 0x0010), 0x1234);
  EXPECT_EQ(out.ss, kData);
  EXPECT_EQ(out.sp, 0xFF00);  // the RET took the return address pushed at FEFE
  EXPECT_EQ(machine.memory().Read16(kData, 0xFEFE), kReturn);
  EXPECT_EQ(writes, (std::vector<uint32_t>{Linear(kData, 0xFEFE), Linear(kData, 0x0010)}));
}

TEST_F(ProcessorTest, IntReachesANativeServiceWhoseFlagsComeBack) {
  const FarPointer service = machine.AddNativeEntry([](Registers& r) {
    r.ax() = uint16_t(r.ax() + 1);
    r.es = 0x4321;
    r.set_carry(true);
  });
  machine.SetVector(0x60, service);
  Code({0xF8,        // clc
        0xCD, 0x60,  // int 60h
        0xC3});      // ret
  Registers in;
  in.ax() = 0x0041;
  const Registers out = Call(in);
  EXPECT_EQ(out.ax(), 0x0042);
  EXPECT_EQ(out.es, 0x4321);
  EXPECT_TRUE(out.carry());
  EXPECT_TRUE(out.flags & Registers::kInterrupt);  // the caller's own flags, from the stack
}

TEST_F(ProcessorTest, AHookedVectorRunsItsCodeAndChainsToTheNativeItReplaced) {
  int native_calls = 0;
  const FarPointer old = machine.AddNativeEntry([&](Registers& r) {
    ++native_calls;
    r.bx() = 7;
  });
  // The hook keeps the old vector at CS:0200 and counts calls at CS:0204.
  Put(kCode, 0x0200, {uint8_t(old.offset), uint8_t(old.offset >> 8), uint8_t(old.segment),
                      uint8_t(old.segment >> 8), 0, 0});
  Code({0x2E, 0xFF, 0x06, 0x04, 0x02,  // inc word [cs:0204h]
        0x2E, 0xFF, 0x2E, 0x00, 0x02}); // jmp far [cs:0200h]
  machine.SetVector(0x61, FarPointer{kEntry, kCode});
  Registers r;
  machine.Interrupt(0x61, r);
  machine.Interrupt(0x61, r);
  EXPECT_EQ(r.bx(), 7);
  EXPECT_EQ(native_calls, 2);
  EXPECT_EQ(machine.memory().Read16(kCode, 0x0204), 2);
  EXPECT_EQ(r.sp, 0xFF00);  // IRET took flags and the return address
}

TEST_F(ProcessorTest, PortsAreTheMachinesBus) {
  uint8_t latch = 0x10;
  machine.ports().Map(0x300, 1, [&](uint16_t) { return latch; }, [&](uint16_t, uint8_t v) { latch = v; });
  Code({0xBA, 0x00, 0x03,  // mov dx, 0300h
        0xEC,              // in al, dx
        0xFE, 0xC0,        // inc al
        0xEE,              // out dx, al
        0xE4, 0x78,        // in al, 78h (nobody's port)
        0x88, 0xC4,        // mov ah, al
        0xC3});            // ret
  const Registers out = Call();
  EXPECT_EQ(latch, 0x11);
  EXPECT_EQ(out.ah(), 0xFF);
}

TEST_F(ProcessorTest, FaultsNameWhatStoppedTheCodeAndWhere) {
  using Kind = MachineCodeFault::Kind;
  struct Case {
    std::initializer_list<uint8_t> code;
    Kind kind;
    uint16_t offset;
    const char* text;
  };
  const Case cases[] = {
      {{0x90, 0x0F, 0x0B}, Kind::kInvalidOpcode, 0x0101, "Invalid opcode at 2000:0101"},  // nop; ud2
      {{0xF1}, Kind::kInvalidOpcode, 0x0100, "Invalid opcode at 2000:0100"},  // a trap that is no entry
      {{0xFA, 0xF4}, Kind::kHalted, 0x0101, "Halted at 2000:0101"},           // cli; hlt
      {{0x31, 0xC9, 0xF7, 0xF1}, Kind::kDivideOverflow, 0x0102, "Divide overflow at 2000:0102"},  // div cx by 0
      {{0x90, 0xCD, 0x70}, Kind::kEmptyVector, 0x0101, "No handler for INT 70 at 2000:0101"},
      {{0xD9, 0xE8}, Kind::kInvalidOpcode, 0x0100, "Invalid opcode at 2000:0100"},  // fld1: no 8087
      // Divisions the core leaves to the host's own processor.
      {{0x90, 0xD4, 0x00}, Kind::kDivideOverflow, 0x0101, "Divide overflow at 2000:0101"},  // aam 0
      {{0x66, 0xB8, 0x00, 0x00, 0x00, 0x00,   // mov eax, 0
        0x66, 0xBA, 0x00, 0x00, 0x00, 0x80,   // mov edx, 80000000h
        0x66, 0xB9, 0xFF, 0xFF, 0xFF, 0xFF,   // mov ecx, -1
        0x66, 0xF7, 0xF9},                    // idiv ecx
       Kind::kDivideOverflow, 0x0112, "Divide overflow at 2000:0112"},
      {{0x66, 0xB9, 0x00, 0x00, 0x00, 0x10,  // mov ecx, 10000000h
        0xF3, 0x67, 0xAA},                   // a32 rep stosb: a 386's count
       Kind::kEndlessString, 0x0106, "String instruction too long at 2000:0106"},
  };
  for (const Case& c : cases) {
    Code(c.code);
    const MachineCodeFault fault = CallFault();
    EXPECT_EQ(fault.kind(), c.kind) << c.text;
    EXPECT_EQ(fault.segment(), kCode);
    EXPECT_EQ(fault.offset(), c.offset) << c.text;
    EXPECT_STREQ(fault.what(), c.text);
  }
  Registers r;
  try {
    machine.Interrupt(0x72, r);
    ADD_FAILURE() << "an empty vector ran";
  } catch (const MachineCodeFault& fault) {
    EXPECT_STREQ(fault.what(), "No handler for INT 72");
  }
}

TEST_F(ProcessorTest, AProgramsOwnDivideHandlerTakesTheFault) {
  // The handler skips the two-byte DIV it is handed back to and sets DX.
  Put(kCode, 0x0300, {0x89, 0xE5,              // mov bp, sp
                      0x83, 0x46, 0x00, 0x02,  // add word [bp+0], 2
                      0xBA, 0x99, 0x00,        // mov dx, 99h
                      0xCF});                  // iret
  machine.SetVector(0x00, FarPointer{0x0300, kCode});
  Code({0x31, 0xC9, 0xF7, 0xF1, 0xC3});  // xor cx, cx; div cx; ret
  EXPECT_EQ(Call().dx(), 0x99);
  Code({0xD4, 0x00, 0xC3});  // aam 0, which the host itself would trap on; ret
  EXPECT_EQ(Call().dx(), 0x99);
}

// A handler that returns to the faulting instruction has it fault again,
// as on the 8086; the poll point still comes (and Escape with it).
TEST_F(ProcessorTest, ADivideErrorThatReturnsToItselfStillPolls) {
  struct Abandon {};
  int polls = 0;
  machine.SetPollPoint([&] {
    if (++polls == 3) throw Abandon{};
  });
  Put(kCode, 0x0300, {0xCF});  // iret
  machine.SetVector(0x00, FarPointer{0x0300, kCode});
  Code({0xD4, 0x00});  // aam 0, which the host itself would trap on
  EXPECT_THROW(Call(), Abandon);
  EXPECT_EQ(polls, 3);
}

TEST_F(ProcessorTest, HltWithInterruptsOnWaitsForTheNextEvent) {
  int polls = 0;
  machine.SetPollPoint([&] { ++polls; });
  Code({0xFB, 0xF4,        // sti; hlt
        0xB8, 0x05, 0x00,  // mov ax, 5
        0xC3});
  const uint64_t before = machine.clock().NowNs();
  EXPECT_EQ(Call().ax(), 5);
  EXPECT_EQ(polls, 1);
  // Nothing else was due: it woke when a tick would have come.
  EXPECT_EQ(machine.clock().NowNs() - before, 54'925'494u);
}

// A service that enters code again: the inner code runs on the stack the
// outer code was using, in a core of its own, and the outer code goes on.
TEST_F(ProcessorTest, AServiceMayRunCodeInsideCode) {
  Put(kCode, 0x0300, {0xB9, 0x05, 0x00,  // mov cx, 5
                      0xBE, 0x22, 0x22,  // mov si, 2222h
                      0xCF});            // iret
  machine.SetVector(0x62, FarPointer{0x0300, kCode});
  uint16_t inner_sp = 0;
  uint16_t inner_cx = 0;
  machine.SetVector(0x60, machine.AddNativeEntry([&](Registers& r) {
    Registers inner;
    machine.Interrupt(0x62, inner);
    inner_sp = inner.sp;
    inner_cx = inner.cx();
    r.ax() = 0x00AA;
  }));
  Code({0xBE, 0x11, 0x11,  // mov si, 1111h
        0xCD, 0x60,        // int 60h
        0xC3});
  const Registers out = Call();
  EXPECT_EQ(out.si, 0x1111);
  EXPECT_EQ(out.ax(), 0x00AA);
  EXPECT_EQ(inner_cx, 5);
  // The outer code had its return (FEFE) and the INT's frame (FEF8) pushed.
  EXPECT_EQ(inner_sp, 0xFEF8);
  EXPECT_EQ(processor().depth(), 0u);
}

// A vector pointed at a service that calls that vector again.
TEST_F(ProcessorTest, ServicesInsideEachOtherEndInAFault) {
  int depth = 0;
  machine.SetVector(0x61, machine.AddNativeEntry([&](Registers& r) {
    ++depth;
    machine.Interrupt(0x61, r);
  }));
  Registers r;
  try {
    machine.Interrupt(0x61, r);
    ADD_FAILURE() << "no fault";
  } catch (const MachineCodeFault& fault) {
    EXPECT_EQ(fault.kind(), MachineCodeFault::Kind::kTooDeep);
    EXPECT_STREQ(fault.what(), "Interrupts nested too deeply");
  }
  EXPECT_EQ(depth, int(Machine::kMaxServiceDepth));
}

TEST_F(ProcessorTest, ThePollPointRunsBetweenSlicesAndMayAbandonTheCode) {
  struct Abandon {};
  int polls = 0;
  machine.SetPollPoint([&] {
    if (++polls == 3) throw Abandon{};
  });
  Code({0xEB, 0xFE});  // jmp $
  EXPECT_THROW(Call(), Abandon);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(processor().depth(), 0u);
  Code({0xB8, 0x07, 0x00, 0xC3});  // mov ax, 7; ret: the processor goes on
  EXPECT_EQ(Call().ax(), 7);
  // A string instruction repeats as one instruction: its accesses count too.
  polls = 0;
  Code({0xB9, 0xFF, 0xFF,  // again: mov cx, 0FFFFh
        0xF3, 0xAA,        // rep stosb
        0xEB, 0xF9});      // jmp again
  const uint64_t before = processor().instructions();
  EXPECT_THROW(Call(), Abandon);
  EXPECT_EQ(polls, 3);
  EXPECT_LT(processor().instructions() - before, 1000u);
  // Slices count instructions across the stops for services in between.
  polls = 0;
  machine.SetVector(0x60, machine.AddNativeEntry([](Registers&) {}));
  Code({0xCD, 0x60,    // again: int 60h
        0xEB, 0xFC});  // jmp again
  EXPECT_THROW(Call(), Abandon);
  EXPECT_EQ(polls, 3);
}

// A hook the host enters again and again, each time for less than a
// slice, still reaches the poll point: the slice goes on across entries.
TEST_F(ProcessorTest, CodeEnteredAgainAndAgainStillPolls) {
  int polls = 0;
  machine.SetPollPoint([&] { ++polls; });
  Code({0xB9, 0xE8, 0x03,  // mov cx, 1000
        0xE2, 0xFE,        // again: loop again
        0xCF});            // iret
  machine.SetVector(0x61, FarPointer{kEntry, kCode});
  for (int i = 0; i < 1000; ++i) {
    Registers r;
    machine.Interrupt(0x61, r);
  }
  // A million instructions with interrupts off (as a handler is entered):
  // a poll every ten slices.
  EXPECT_EQ(polls, 2);
}

TEST_F(ProcessorTest, InterruptsOffHoldThePollBackForAWhile) {
  int polls = 0;
  uint64_t at_poll = 0;
  machine.SetPollPoint([&] {
    ++polls;
    at_poll = processor().instructions();
    throw 1;
  });
  Code({0xFA, 0xEB, 0xFE});  // cli; jmp $
  EXPECT_THROW(Call(), int);
  EXPECT_EQ(polls, 1);
  EXPECT_GE(at_poll, uint64_t(Processor::kMaxSlicesWithInterruptsOff) * Processor::kSliceInstructions);
}

TEST_F(ProcessorTest, WhatAServiceThrowsLeavesThroughTheCode) {
  struct ServiceError {};
  machine.SetVector(0x60, machine.AddNativeEntry([](Registers&) { throw ServiceError{}; }));
  Code({0xCD, 0x60, 0xC3});
  EXPECT_THROW(Call(), ServiceError);
  EXPECT_EQ(processor().depth(), 0u);
}

TEST_F(ProcessorTest, AHandlerEnteredFromThePollThatNeverReturnsIsAFault) {
  processor().SetInterruptBudget(100'000);
  Code({0xFB, 0xEB, 0xFE});  // sti; jmp $: still no interrupt comes
  machine.SetVector(0x1C, FarPointer{kEntry, kCode});
  machine.AddPollHook([&] {
    Registers r;
    machine.Interrupt(0x1C, r);
  });
  try {
    machine.PollNow();
    ADD_FAILURE() << "the handler came back";
  } catch (const MachineCodeFault& fault) {
    EXPECT_EQ(fault.kind(), MachineCodeFault::Kind::kNoReturn);
    EXPECT_STREQ(fault.what(), "Interrupt routine still running at 2000:0101");
  }
}

TEST_F(ProcessorTest, TheFaultHandlerMayThrowInstead) {
  struct Translated {
    uint16_t offset;
  };
  processor().SetFaultHandler([](const MachineCodeFault& f) { throw Translated{f.offset()}; });
  Code({0x90, 0x90, 0x0F, 0x0B});
  try {
    Call();
    ADD_FAILURE();
  } catch (const Translated& t) {
    EXPECT_EQ(t.offset, 0x0102);
  }
}

}  // namespace
}  // namespace pc
