// A formal parameter (and a LOCAL target) is looked up by UsualTargetReference,
// which settles a lone letter by the short walk of its chain in a few
// reads. From the same Workspace it must give what TargetReference gives:
// the same place or error, the same position and every byte the same
// (a name that is missing is made by both), however the chain is poked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/exec/usual_target.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

struct Outcome {
  VariableRef ref{};
  int error = -1;
  uint16_t position = 0;
  std::vector<uint8_t> bytes;
};

class FormalReferences : public Runtime {
 protected:
  template <class Lookup>
  Outcome Look(const std::vector<uint8_t>& start, Lookup lookup) {
    std::memcpy(in.ws.base(), start.data(), start.size());
    in.position = 0x0200;
    Outcome o;
    try {
      o.ref = lookup();
    } catch (const BasicError& e) {
      o.error = e.number;
    }
    o.position = in.position;
    o.bytes.assign(in.ws.base(), in.ws.base() + 0x10000);
    return o;
  }

  void ExpectAlike(const std::string& what) {
    const std::vector<uint8_t> start(in.ws.base(), in.ws.base() + 0x10000);
    const Outcome general = Look(start, [&] { return TargetReference(in); });
    const Outcome formal = Look(start, [&] { return UsualTargetReference(in); });
    EXPECT_EQ(formal.error, general.error) << what;
    if (general.error < 0) {
      EXPECT_EQ(formal.ref.address, general.ref.address) << what;
      EXPECT_EQ(formal.ref.type, general.ref.type) << what;
    }
    EXPECT_EQ(formal.position, general.position) << what;
    EXPECT_TRUE(formal.bytes == general.bytes) << what;
  }
};

TEST_F(FormalReferences, GiveWhatTargetReferenceGivesHoweverTheChainLies) {
  Run("N=1.5:NA=2:n=3:_=4:M%=7:DIM N(3)");
  const uint16_t head = uint16_t(0x046C + 2 * ('N' - 'A'));
  const uint16_t n_record = in.ws.Word(head);
  // Where the head word of N's chain points: as made, at each of the other
  // records, nowhere (the name is made), near and across the segment's end,
  // and at a record of bytes laid down here.
  std::vector<uint16_t> records = {n_record, 0, 0x3000, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF};
  for (uint16_t r = in.ws.Word(n_record); r != 0 && records.size() < 12; r = in.ws.Word(r)) records.push_back(r);
  const char* texts[] = {"N)", "N )", "N,", "N?1)", "N!0)", "N%)", "N$)", "N(1))", "NA)", "NB)",
                         "n)", "_)", "`)", "M%)", "?M%)", "N\r"};
  // The first record's tail byte: empty, a name byte, or the byte after the
  // letter in the text (the short walk then leaves it to the whole walk).
  const uint8_t tails[] = {0, 'A', ')', ' ', '('};
  for (const uint16_t record : records) {
    for (const uint8_t tail : tails) {
      for (const char* text : texts) {
        Tokenise(text);
        std::memcpy(in.ws.At(head), &record, 2);
        const uint16_t first = record;
        if (first != 0 && first != n_record) {
          in.ws.SetWord(first, 0);  // this record ends the chain
        }
        if (first != 0) in.ws.SetByte(uint16_t(first + 2), tail);
        ExpectAlike(std::string(text) + " record " + std::to_string(record) + " tail " + std::to_string(tail));
      }
    }
  }
}

}  // namespace
}  // namespace lum::testing
