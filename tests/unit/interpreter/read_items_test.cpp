// READ reads the usual DATA item (blanks and a few digits) in place; for
// every item text, wherever it lies in the Workspace, it must store what the
// evaluator reads, leave the DATA pointer where the evaluator stops, and
// raise what the evaluator raises.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/workspace.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

struct Outcome {
  int error = -1;      // the error number, or -1
  NumericValue value;  // what the target holds
  uint16_t end = 0;    // where the item ended
  bool operator==(const Outcome&) const = default;
};

class ReadItems : public Runtime {
 protected:
  // The item text with its ending byte at `at`, a "," in front of it.
  void Item(uint16_t at, const std::string& text, uint8_t ending) {
    in.ws.SetByte(uint16_t(at - 1), ',');
    for (size_t i = 0; i < text.size(); ++i) in.ws.SetByte(uint16_t(at + i), uint8_t(text[i]));
    in.ws.SetByte(uint16_t(at + text.size()), ending);
  }
  // The READ target, tokenised; its place.
  VariableRef Target(const char* name) {
    Tokenise(name, true);
    const uint16_t statement = in.position;
    const VariableRef place = TargetReference(in);
    in.position = statement;
    return place;
  }

  Outcome ByEvaluator(const char* name, uint16_t at) {
    const VariableRef place = Target(name);
    Outcome o;
    try {
      in.position = at;
      const NumericValue v = EvaluateNumeric(in);
      const uint16_t end = in.position;
      StoreNumber(in, place, v);
      o.end = end;
      o.value = LoadNumber(in, place);
    } catch (const BasicError& e) {
      o.error = e.number;
    }
    return o;
  }
  Outcome ByRead(const char* name, uint16_t at) {
    const VariableRef place = Target(name);
    in.ws.SetWord(ws::kDataPointer, uint16_t(at - 1));
    Outcome o;
    try {
      StatementRead(in);
      o.end = in.ws.Word(ws::kDataPointer);
      o.value = LoadNumber(in, place);
    } catch (const BasicError& e) {
      o.error = e.number;
    }
    return o;
  }
};

TEST_F(ReadItems, StoreWhatTheEvaluatorReadsWhereverTheItemLies) {
  const std::vector<std::string> items = {
      "1",         " 1",        "  007",         "0",          "123456789",  "999999999", "1234567890",
      "2147483647", "2147483648", "000000000012", "00000000",   "1.5",        "1E2",       "-3",
      "+4",        "&FF",       ".5",            "1+1",        "5 ",         "12abc",     "",
      "X",         "1 2",       std::string(16, ' ') + "3", std::string(17, ' ') + "3", "9" + std::string(1, '\x8B'), std::string(15, ' ') + "34",
  };
  std::vector<uint16_t> places = {0x3000, 0x3001, 0x4567};
  // Around the end of the segment, where the in-place read must leave the
  // item to the evaluator (which wraps to address 0; the bytes it then
  // meets at the bottom of the Workspace are the wrapped item's own).
  for (uint16_t at = 0xFFC0; at != 0; at = uint16_t(at + 1)) places.push_back(at);
  // The bytes just past the segment look like an item of their own, so that
  // a read that ran past 0xFFFF instead of wrapping would take it.
  std::memcpy(in.ws.base() + 0x10000, "7,", 2);
  for (const char* name : {"X", "A%"}) {
    for (const std::string& text : items) {
      for (const uint8_t ending : {uint8_t(','), uint8_t(0x0D)}) {
        for (const uint16_t at : places) {
          Item(at, text, ending);
          const Outcome expected = ByEvaluator(name, at);
          const Outcome read = ByRead(name, at);
          EXPECT_EQ(read, expected) << name << " <- \"" << text << "\" ending " << int(ending) << " at " << at;
        }
      }
    }
  }
}

// A real place that runs past the segment's end (the chain pointed by a
// program at a record of its own there) takes the general store, which
// wraps; the places just before it take the in-place one.
TEST_F(ReadItems, ARealPlaceNearTheSegmentEndStoresWhatTheEvaluatorStores) {
  const uint16_t head = chain_walk::kChainHeads['X'];
  for (uint32_t record = 0xFFF0; record <= 0xFFFC; ++record) {
    // Link 0, the empty tail's zero, then the five value bytes at record + 3.
    in.ws.SetWord(uint16_t(record), 0);
    in.ws.SetByte(uint16_t(record + 2), 0);
    in.ws.SetWord(head, uint16_t(record));
    for (const std::string text : {"7", "123", " 42", "1.5", "-2", "X"}) {
      Item(0x3000, text, 0x0D);
      // A pattern under the value (and where a wrapped store lands), so
      // that every byte either store leaves is seen.
      const auto fill = [&] {
        for (uint16_t a = uint16_t(record + 3), n = 0; n < 5; ++n, a = uint16_t(a + 1)) in.ws.SetByte(a, 0xA5);
        std::memset(in.ws.base() + 0x10000, 0x5A, 4);
      };
      fill();
      const Outcome expected = ByEvaluator("X", 0x3000);
      fill();
      const Outcome read = ByRead("X", 0x3000);
      EXPECT_EQ(read, expected) << "\"" << text << "\" into X at " << record + 3;
    }
  }
}

// A DATA pointer at PAGE - 1 (where an empty program leaves it) sends READ
// to the search from PAGE, whatever the bytes there look like: here the
// first line's length is "5" and its number ",", an item of their own.
TEST_F(ReadItems, APointerBeforePageSearchesFromPage) {
  Store("44 DATA 9" + [] {
    std::string pad;
    for (int i = 0; i < 23; ++i) pad += ",1";
    return pad;
  }());
  ASSERT_EQ(in.ws.Byte(in.ws.page()), '5');
  ASSERT_EQ(in.ws.Byte(uint16_t(in.ws.page() + 1)), ',');
  Run("X=0");
  in.ws.SetWord(ws::kDataPointer, uint16_t(in.ws.page() - 1));
  Tokenise("X", true);
  StatementRead(in);
  EXPECT_EQ(Eval("X"), "9");
}

// READ finds its usual target, a one-letter real variable, by the short walk
// in place; every target must be the place TargetReference gives, made when
// it is missing, with the same error, the same position after it and the
// same Workspace bytes.
class ReadTargets : public Runtime {
 protected:
  struct Effect {
    int error = -1;
    uint16_t position = 0;
    std::vector<uint8_t> bytes;
  };

  // READ of `target` from the item "7" at 0x3000, or what TargetReference and
  // the store of 7 leave for it (with the DATA pointer where READ leaves it).
  Effect Take(const std::string& target, bool by_read) {
    in.ws.SetWord(ws::kDataPointer, 0x2FFF);
    std::memcpy(in.ws.At(0x2FFF), ",7\r", 3);
    Tokenise(target, true);
    Effect e;
    try {
      if (by_read) {
        StatementRead(in);
      } else {
        const VariableRef place = TargetReference(in);
        if (type::IsString(place.type)) RaiseErrorNumber(err::kTypeMismatch);
        StoreNumber(in, place, NumericValue::Integer(7));
        in.ws.SetWord(ws::kDataPointer, 0x3001);
        SkipSpaces(in);
      }
      e.position = in.position;
    } catch (const BasicError& error) {
      e.error = error.number;
    }
    e.bytes.assign(in.ws.base(), in.ws.base() + 0x10000);
    return e;
  }

  void ExpectAlike(const std::string& target) {
    const std::vector<uint8_t> before(in.ws.base(), in.ws.base() + 0x10000);
    const Effect expected = Take(target, false);
    RestoreWorkspace(before);
    const Effect read = Take(target, true);
    RestoreWorkspace(before);
    ASSERT_EQ(read.error, expected.error) << target;
    EXPECT_EQ(read.position, expected.position) << target;
    EXPECT_TRUE(read.bytes == expected.bytes) << target;
  }
};

TEST_F(ReadTargets, EveryTargetIsThePlaceTargetReferenceGives) {
  const std::vector<std::string> targets = {"X",   "Y",   "x",   "_",    "X?1", "X!0", "X ?1", "X(1)", "X%",
                                            "XY",  "X1",  "Z(1)", "1",   "X:Y=1", "X ", "X\x8B", "@",   "?&3000"};
  for (bool made : {false, true}) {
    if (made) Run("X=1:x=2:_=3:XY=4:DIM A(2)");
    for (const std::string& t : targets) ExpectAlike(t);
  }
  // A record whose stored tail a program has poked to ":" is the name "I:"
  // only the whole walk can find: "I" followed by ":" is that variable.
  const uint16_t first = in.ws.vartop();
  Run("IB=4:I=2");
  in.ws.SetByte(uint16_t(first + 2), ':');
  ExpectAlike("I:");
  ExpectAlike("I");
  ExpectAlike("I ");
}

}  // namespace
}  // namespace lum::testing
