// The card's slot: the card is fitted at the first access to its ports and
// not before; two machines with the one card see each other's work; a card
// whose memory cannot be had leaves the slot empty.
#include <gtest/gtest.h>

#include "platform/devices/kelvo_card_slot.h"

namespace pc {
namespace {

TEST(KelvoCardSlot, TheCardIsFittedAtTheFirstAccessAndSharedByItsMachines) {
  auto memory = KelvoCardMemory::Private();
  int opened = 0;
  Machine first, second;
  KelvoCardSlot a(first, [&] { return ++opened, memory; });
  KelvoCardSlot b(second, [&] { return ++opened, memory; });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(a.card(), nullptr);
  first.ports().Out(0x287, 0x80);  // ports A, B and C outputs
  first.ports().Out(0x284, 0x5A);
  EXPECT_EQ(opened, 1);
  ASSERT_NE(a.card(), nullptr);
  EXPECT_EQ(second.ports().In(0x284), 0x5A);  // the other machine's latch is this one's
  EXPECT_EQ(opened, 2);
  first.ports().In(0x284);
  EXPECT_EQ(opened, 2);
}

TEST(KelvoCardSlot, WithoutItsMemoryTheSlotStaysEmpty) {
  int opened = 0;
  Machine machine;
  KelvoCardSlot slot(machine, [&] { return ++opened, std::shared_ptr<KelvoCardMemory>(); });
  EXPECT_EQ(machine.ports().In(0x288), 0xFF);
  machine.ports().Out(0x288, 0x03);
  EXPECT_EQ(machine.ports().In(0x288), 0xFF);
  EXPECT_EQ(opened, 1);  // asked once
  EXPECT_EQ(slot.card(), nullptr);
}

}  // namespace
}  // namespace pc
