/*
 * Checks the emulated machine through its public interface: native handlers reached by far
 * pointers, interrupt dispatch, port I/O, address wrapping and idling. Each test builds its own
 * Machine, so no vectors, ports or memory carry over. Expectations are mostly read back from
 * emulated memory or registers, because programs see the machine that way.
 */
#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pc {
namespace {

TEST(Machine, NativeEntryIsRealBytesWithItsPrefixInRom) {
  Machine m;
  const FarPointer e = m.AddNativeEntry([](Registers&) {}, "QK");
  EXPECT_EQ(e.segment, Machine::kRomSegment);
  EXPECT_EQ(m.memory().Read8(e.segment, uint16_t(e.offset - 2)), 'Q');
  EXPECT_EQ(m.memory().Read8(e.segment, uint16_t(e.offset - 1)), 'K');
  EXPECT_EQ(m.memory().Read8(e.segment, e.offset), Machine::kNativeEntryOpcode);
  EXPECT_TRUE(m.IsNativeEntry(e));
  // The same linear address through another segment is the same entry.
  EXPECT_TRUE(m.IsNativeEntry(FarPointer{uint16_t(e.offset - 0x10), uint16_t(e.segment + 1)}));
  // One byte lower is the prefix's 'K', which must not count as the entry.
  EXPECT_FALSE(m.IsNativeEntry(FarPointer{uint16_t(e.offset - 1), e.segment}));
}

TEST(Machine, InterruptGoesThroughTheVectorTableInMemory) {
  Machine m;
  const FarPointer a = m.AddNativeEntry([](Registers& r) { r.ax() = 1; });
  const FarPointer b = m.AddNativeEntry([](Registers& r) { r.ax() = 2; });
  m.SetVector(0x61, a);
  EXPECT_EQ(m.memory().Read16(0x61 * 4), a.offset);
  EXPECT_EQ(m.memory().Read16(0x61 * 4 + 2), a.segment);
  Registers r;
  m.Interrupt(0x61, r);
  EXPECT_EQ(r.ax(), 1);
  // A program that pokes the table redirects the interrupt.
  m.memory().Write16(0x61 * 4, b.offset);
  // Only the offset word was replaced; this reaches b because both entries share the ROM segment.
  m.Interrupt(0x61, r);
  EXPECT_EQ(r.ax(), 2);
  EXPECT_EQ(m.Vector(0x61), b);
}

TEST(Machine, CallOfNonNativeAddressRunsMachineCode) {
  Machine m;
  m.memory().Write8(0x2000, 0x0100, 0xCF);  // IRET
  Registers r;
  r.ax() = 0x1234;
  m.CallFar(FarPointer{0x0100, 0x2000}, r);
  EXPECT_EQ(r.ax(), 0x1234);
  EXPECT_EQ(m.processor().instructions(), 2u);  // the IRET, then the return trap
}

TEST(Machine, UnknownPortsReadFFAndIgnoreWrites) {
  Machine m;
  EXPECT_EQ(m.ports().In(0x378), 0xFF);
  m.ports().Out(0x378, 0x12);
  EXPECT_EQ(m.ports().In(0x378), 0xFF);
  uint8_t latch = 0;
  m.ports().Map(0x300, 2, [&](uint16_t p) { return uint8_t(latch + (p - 0x300)); },
                [&](uint16_t, uint8_t v) { latch = v; });
  m.ports().Out(0x301, 0x40);
  // The write handler ignores its port, so writing 0x301 set latch to 0x40; the word read takes
  // 0x40 from 0x300 as low byte and 0x41 from 0x301 as high byte.
  EXPECT_EQ(m.ports().In16(0x300), 0x4140);
  EXPECT_EQ(m.ports().In(0x302), 0xFF);
}

TEST(Machine, MemoryWrapsAtOneMebibyte) {
  Machine m;
  m.memory().Write8(0xFFFF, 0x0010, 0xAB);  // FFFF:0010 is linear 0
  EXPECT_EQ(m.memory().Read8(0), 0xAB);
  // Low byte 0x34 goes to 1000:FFFF, high byte 0x12 to 1000:0000 rather than linear 0x20000.
  m.memory().Write16(0x1000, 0xFFFF, 0x1234);  // the word wraps inside its segment
  EXPECT_EQ(m.memory().Read8(0x1000, 0x0000), 0x12);
}

TEST(Machine, PollDoesNotNestAndIdleWaitsForTheNextDeadline) {
  auto owned = std::make_unique<VirtualClock>();
  // Taken before the move empties owned; valid only while the machine keeps the clock alive.
  VirtualClock& clock = *owned;
  Machine m(std::move(owned));
  int polls = 0;
  m.AddPollHook([&] {
    ++polls;
    m.PollNow();  // a handler that polls again does not re-enter
  });
  m.AddDeadlineSource([] { return uint64_t(5000); });
  m.Idle();
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(clock.NowNs(), 5000u);
}

}  // namespace
}  // namespace pc
