// The definition lookup compares names eight bytes at a time; it must decide
// exactly as the chain walk does, for every stored name and call text,
// wherever in the Workspace either lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/procedure_catalogue.h"
#include "interpreter/exec/variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ProcedureCatalogue : public Runtime {
 protected:
  // A PROC chain of records at the given addresses, each holding its stored
  // name and a value word that tells them apart.
  void Chain(const std::vector<std::pair<uint16_t, std::string>>& records) {
    uint16_t link = ws::kProcHead;
    for (size_t i = 0; i < records.size(); ++i) {
      const auto& [at, name] = records[i];
      in.ws.SetWord(link, at);
      in.ws.SetWord(at, 0);
      uint16_t p = uint16_t(at + 2);
      for (char c : name) in.ws.SetByte(p++, uint8_t(c));
      in.ws.SetByte(p++, 0);
      in.ws.SetWord(p, uint16_t(0x1000 + i));
      link = at;
    }
  }
  void Text(uint16_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.ws.SetByte(uint16_t(at + i), uint8_t(text[i]));
  }
  // What the chain walk decides, against what FindDefinition answers.
  void ExpectSameAsChainWalk(uint16_t text) {
    const ChainMatch walk = SearchChain(in, ws::kProcHead, text);
    if (!walk.found || !IsNameChar(in.ws.Byte(text))) {
      try {
        Definition def;
        FindDefinition(in, token::kProc, text, def);
        ADD_FAILURE() << "found a name the chain walk does not find";
      } catch (const BasicError& e) {
        EXPECT_EQ(e.number, IsNameChar(in.ws.Byte(text)) ? err::kNoSuchFnProc : err::kBadCall);
      }
      return;
    }
    Definition def;
    FindDefinition(in, token::kProc, text, def);
    EXPECT_EQ(def.body, in.ws.Word(walk.value));
    EXPECT_EQ(def.call_end, walk.end);
    EXPECT_EQ(def.parameters, walk.array);
  }
};

TEST_F(ProcedureCatalogue, DecidesAsTheChainWalkForEveryNameAndText) {
  const std::vector<std::string> stored = {
      "a",        "ab",        "a(",         "a$",         "a%(",       "abcdefg",   "abcdefgh",
      "abcdefgh(", "abcdefghi", "abcdefghijklmnop", "abcdefghijklmnopq(", "",  "x%",  "x$(",
      "a\xC1", "abcdefg\xE8",  // poked: bytes that differ from the text's only in their top bit
  };
  const std::vector<std::string> texts = {
      "a\r",  "a(1)\r", "a1\r",  "a$\r", "a%(2)\r", "ab:\r", "a% \r", "a$(\r", "abcdefg \r",
      "abcdefgh\r", "abcdefgh(1)\r", "abcdefghi)\r", "abcdefghijklmnop\r", "abcdefghijklmnopq(\r",
      "abcdefghijklmnopqr\r", " \r", "x%%\r", "x$(1)\r", "x$\r", "aA\r", "abcdefgh\r",
  };
  // Each stored name alone, then in pairs so that an earlier near miss is
  // passed over, with records and texts at ordinary addresses and at the
  // end of the Workspace, where a word would run past it.
  const std::vector<uint16_t> record_places = {0x3000, 0xFFF4, 0xFFFA};
  const std::vector<uint16_t> text_places = {0x5000, 0xFFF3, 0xFFF9};
  for (uint16_t record_at : record_places) {
    for (uint16_t text_at : text_places) {
      for (size_t i = 0; i < stored.size(); ++i) {
        for (size_t j = 0; j < stored.size(); j += 3) {
          for (const std::string& text : texts) {
            SCOPED_TRACE(stored[i] + " then " + stored[j] + " for " + text + " at " + std::to_string(record_at) +
                         "/" + std::to_string(text_at));
            Chain({{0x2000, stored[i]}, {record_at, stored[j]}});
            Text(text_at, text);
            ExpectSameAsChainWalk(text_at);
          }
        }
      }
    }
  }
}

// A definition with a list whose record is first in its chain is settled
// from one word of each side; wherever the record and the text lie (up to
// and across the segment's end) and whatever follows the stored name, it
// must be what the walk finds.
TEST_F(ProcedureCatalogue, TheFirstRecordIsSettledAsTheWalkSettlesIt) {
  const std::vector<std::string> stored = {"a(", "ab(", "abcdef(", "abcdefg(", "(", "", "a", "a$(", "ab"};
  const std::vector<std::string> texts = {"a(1)\r", "ab(N)\r", "abcdef(2)\r", "abcdefg(3)\r", "a\r",
                                          "ab\r",   "(1)\r",   "a$(1)\r",     "abc(1)\r",    "A(1)\r"};
  std::vector<uint16_t> places = {0x3000};
  for (uint32_t a = 0xFFEE; a <= 0xFFFF; ++a) places.push_back(uint16_t(a));
  for (const uint16_t record_at : places) {
    for (const uint16_t text_at : {uint16_t(0x5000), uint16_t(0xFFF6), uint16_t(0xFFF8), uint16_t(0xFFF9)}) {
      for (const std::string& name : stored) {
        for (const std::string& text : texts) {
          for (const bool brackets : {false, true}) {
            SCOPED_TRACE(name + " for " + text + " at " + std::to_string(record_at) + "/" + std::to_string(text_at) +
                         (brackets ? " among brackets" : ""));
            // The bytes after a short name's zero are not the value word's
            // only: a pattern lies there first (brackets, or bytes that
            // differ from one another).
            for (uint16_t i = 0; i < 12; ++i) {
              in.ws.SetByte(uint16_t(record_at + i), brackets ? uint8_t('(') : uint8_t(0xA5 + 3 * i));
            }
            Chain({{record_at, name}});
            Text(text_at, text);
            // A name whose zero wraps to the segment's start is not ended
            // by what lies past the segment's end.
            if (brackets) in.ws.SetByte(0, 'Z');
            ExpectSameAsChainWalk(text_at);
          }
        }
      }
    }
  }
}

TEST_F(ProcedureCatalogue, ALongChainIsWalkedToItsEnd) {
  std::vector<std::pair<uint16_t, std::string>> records;
  for (uint16_t i = 0; i < 100; ++i) records.push_back({uint16_t(0x2000 + 16 * i), "n" + std::to_string(i)});
  Chain(records);
  for (const char* text : {"n0\r", "n63\r", "n64\r", "n99\r", "n100\r"}) {
    SCOPED_TRACE(text);
    Text(0x5000, text);
    ExpectSameAsChainWalk(0x5000);
  }
}

}  // namespace
}  // namespace lum::testing
