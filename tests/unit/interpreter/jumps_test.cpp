// The jump walks the lines in its own blocks: for any memory it must enter
// the line FindLine finds, or fail as FindLine's answer says.
#include "interpreter/exec/jumps.h"

#include <gtest/gtest.h>

#include <random>

#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/warm_start.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class Jumps : public Runtime {};

enum class Outcome { Entered, NoSuchLine, Ended };

Outcome Jump(Interpreter& in, uint16_t n) {
  try {
    JumpToLine(in, n);
    return Outcome::Entered;
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, err::kNoSuchLine);
    return Outcome::NoSuchLine;
  } catch (const WarmStart&) {
    return Outcome::Ended;
  }
}

TEST_F(Jumps, JumpToLineEntersTheLineFindLineFinds) {
  std::mt19937 rng(977);
  uint8_t* mem = in.ws.base();
  for (int round = 0; round < 300; ++round) {
    // Lines of every length from low and high pages, so that walks end in
    // blocks, between them, past the blocks' reach and at the segment's end.
    const uint32_t page = round % 3 == 0 ? 0xE000 + rng() % 0x2000 : 0xF800 + rng() % 0x800;
    for (uint32_t a = page; a < 0x10000; ++a) mem[a] = uint8_t(rng());
    uint16_t number = uint16_t(rng() % 16);
    const uint32_t longest = round % 2 ? 255 : 24;
    for (uint32_t line = page; line < 0x10000;) {
      const uint8_t length = uint8_t(rng() % 64 == 0 ? 0 : rng() % 3 == 0 ? longest : 1 + rng() % longest);
      mem[line] = length;
      if (line + 1 < 0x10000) mem[line + 1] = uint8_t(number);
      if (line + 2 < 0x10000) mem[line + 2] = uint8_t(number >> 8);
      number = uint16_t(number + rng() % 8);
      line += length ? length : 1 + rng() % longest;
    }
    // Now and then an empty program: the marker at PAGE, whose number may
    // be the one asked for.
    if (round % 10 == 9) mem[page] = 0;
    in.ws.SetWord(ws::kPage, uint16_t(page));
    in.ws.SetWord(ws::kStatementPosition, 0);  // END from outside a program line
    for (int i = 0; i < 30; ++i) {
      const uint16_t n = i % 8 == 7 && page < 0xFFFF ? in.ws.Word(uint16_t(page + 1))
                         : i % 4                     ? uint16_t(rng() % (number + 16u))
                                                     : uint16_t(rng());
      const LineSearch line = FindLine(in.ws, n);
      const Outcome expected = !line.found                    ? Outcome::NoSuchLine
                               : in.ws.Byte(line.position) == 0 ? Outcome::Ended
                                                                : Outcome::Entered;
      in.position = 0;
      ASSERT_EQ(Jump(in, n), expected) << "round " << round << " line " << n;
      if (expected == Outcome::Entered) {
        ASSERT_EQ(in.position, uint16_t(line.position + 3)) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace lum::testing
