// The short ways through variable lookup (a variable that exists, a one-letter
// name) must find what the chain walk finds, also in chains that a program
// has poked.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/variables.h"
#include "read_outcome.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class VariableLookupPaths : public Runtime {};

TEST_F(VariableLookupPaths, OneLetterNamesPassOverLongerNamesOfTheirChain) {
  Run("AB=6:A%=7:DIM A(2):A$=\"s\":A=1:AB(0)=0");
  EXPECT_EQ(Eval("A+AB+A%"), "14");
  EXPECT_EQ(Eval("A(0)+A"), "1");
  EXPECT_EQ(Run("A=A+1:AB=AB+A"), "");
  EXPECT_EQ(Eval("A"), "2");
  EXPECT_EQ(Eval("AB"), "8");
}

TEST_F(VariableLookupPaths, APokedTailThatStartsWithTheNextByteIsWalkedInFull) {
  const uint16_t first = in.ws.vartop();
  Run("AB=6:A=1");
  EXPECT_EQ(Eval("A+ 1"), "2");
  // AB's stored tail becomes "+": the walk now matches "A+" in "A+ 1".
  Poke(uint16_t(first + 2), '+');
  Tokenise("A+ 1");
  EXPECT_EQ(ReadReference(in).address, first + 4);
  EXPECT_EQ(Eval("A+ 1"), "6");
  EXPECT_EQ(Eval("A"), "1");
}

TEST_F(VariableLookupPaths, ALetterAndASuffixFindTheFirstRecordWithThatTailAlone) {
  const uint16_t first = in.ws.vartop();
  Run("AB$=\"ab\":A=1:A$=\"s\":a%=3:aa%=4:A%=5");
  EXPECT_EQ(Eval("A$+AB$"), "\"sab\"");
  EXPECT_EQ(Eval("a%+aa%+A%"), "12");
  // AB$'s stored tail "B$" becomes "$": an earlier "A$", which both walks
  // take (its value now starts at the old tail's zero).
  Poke(uint16_t(first + 2), '$');
  Poke(uint16_t(first + 3), 0);
  Tokenise("A$");
  EXPECT_EQ(ReadReference(in).address, first + 4);
  EXPECT_EQ(Eval("A$"), "\"\"");
  // And "$ ": a tail that goes on as the text goes on, so only the whole walk
  // says what "A$ +1" is (a real named "A$ ", whose value bytes are AB$'s).
  Poke(uint16_t(first + 3), ' ');
  Tokenise("A$ +1");
  EXPECT_EQ(ReadReference(in).address, first + 5);
}

TEST_F(VariableLookupPaths, ShortArrayNamesPassOverTheScalarsOfTheirChain) {
  Run("A=1:A%=2:A$=\"s\":AB=3:DIM A(3),A%(3),A$(3),AB(3)");
  Run("A(1)=10:A%(2)=20:A$(3)=\"t\":AB(1)=30");
  EXPECT_EQ(Eval("A(1)+A%(2)+AB(1)+A+A%+AB"), "66");
  EXPECT_EQ(Eval("A$(3)+A$"), "\"ts\"");
  EXPECT_EQ(Eval("A(4)"), "Error 15: Subscript");
  EXPECT_EQ(Run("A%(2)=A%(2)+1:A(0)=A(1)*2"), "");
  EXPECT_EQ(Eval("A%(2)+A(0)"), "41");
}

// Records with every kind of stored tail a short name can meet, poked ones
// among them, in random chains: the short walk must find what the whole
// walk finds, for every short name and for names that only start like one.
TEST_F(VariableLookupPaths, TheShortWalkFindsWhatTheWholeWalkFinds) {
  const std::vector<std::string> tails = {"", "$", "%", "(", "$(", "%(", "B", "B(", "$$", "((", "(I", "$(I",
                                          "%(I", "(1", "I", "$B", "%%", "$ ", " "};
  const std::vector<std::string> names = {"A", "A$", "A%", "A(", "A$(", "A%(", "A(I)", "A$(I)", "A%(I)", "A(1)",
                                          "AB", "AB(", "A$$", "A((", "A$B", "A%%", "A ", "A$ ", "A+1", "AI"};
  std::mt19937 random(11);
  for (int chain = 0; chain < 300; ++chain) {
    PokeWord(ChainHeadFor('A'), 0);
    uint16_t at = in.ws.vartop();
    uint16_t link = ChainHeadFor('A');
    const int records = 1 + int(random() % 5);
    for (int r = 0; r < records; ++r) {
      const std::string& tail = tails[random() % tails.size()];
      PokeWord(link, at);
      PokeWord(at, 0);
      for (size_t i = 0; i < tail.size(); ++i) Poke(uint16_t(at + 2 + i), uint8_t(tail[i]));
      Poke(uint16_t(at + 2 + tail.size()), 0);
      link = at;
      at = uint16_t(at + 2 + tail.size() + 1 + 5);
    }
    for (const std::string& name : names) {
      Tokenise(name);
      const uint16_t p = in.position;
      const ChainMatch whole = SearchChain(in, ChainHeadFor('A'), uint16_t(p + 1));
      const ChainMatch quick = FindExistingName(in, p);
      ASSERT_EQ(quick.found, whole.found) << name << " in chain " << chain;
      if (!whole.found) continue;
      EXPECT_EQ(quick.value, whole.value) << name << " in chain " << chain;
      EXPECT_EQ(quick.link, whole.link) << name << " in chain " << chain;
      EXPECT_EQ(quick.end, whole.end) << name << " in chain " << chain;
      EXPECT_EQ(quick.type, whole.type) << name << " in chain " << chain;
      EXPECT_EQ(quick.array, whole.array) << name << " in chain " << chain;
    }
  }
}

// The whole walk as the plain byte loop it must equal: every record's
// stored tail compared with the text a byte at a time up to its zero (at
// most 0xFFFF bytes), every address wrapping at the segment's end.
ChainMatch ByteByByteSearch(const Workspace& ws, uint16_t head, uint16_t tail) {
  auto continues = [](uint8_t c) {
    return IsNameChar(c) || c == '$' || c == '%' || c == '(';
  };
  auto type_of = [](uint8_t last) {
    return last == '$' ? type::kString : last == '%' ? type::kInteger : type::kReal;
  };
  uint16_t link = head;
  uint16_t record = ws.Word(head);
  for (uint32_t walked = 0; record != 0 && walked < 0x10000 / 7; ++walked) {
    const uint16_t stored = uint16_t(record + 2);
    uint16_t s = stored, q = tail;
    for (uint32_t n = 0xFFFF; ws.Byte(s) != 0 && ws.Byte(s) == ws.Byte(q) && n != 0; --n) {
      s = uint16_t(s + 1);
      q = uint16_t(q + 1);
    }
    if (ws.Byte(s) == 0) {
      const uint8_t last = s != stored ? ws.Byte(uint16_t(s - 1)) : 0;
      if (last == '(') {
        const uint8_t before = uint16_t(s - 1) != stored ? ws.Byte(uint16_t(s - 2)) : 0;
        return {true, uint16_t(s + 1), link, uint16_t(q - 1), type_of(before), true};
      }
      const uint8_t next = ws.Byte(q);
      if (!continues(next) || (next != '(' && (last == '$' || last == '%'))) {
        return {true, uint16_t(s + 1), link, q, type_of(last), false};
      }
    }
    link = record;
    record = ws.Word(record);
  }
  return {false, 0, link, 0, 0, false};
}

// Long tails, tails that differ anywhere in their first sixteen bytes, tails
// and texts that wrap past the segment's end, a poked tail without a zero:
// the walk that compares words must stop where the byte loop stops.
TEST_F(VariableLookupPaths, TheWholeWalkComparesAsTheByteLoopDoes) {
  std::mt19937 random(7);
  const std::string alphabet = "ab$%(";
  auto random_tail = [&](size_t length) {
    std::string t;
    for (size_t i = 0; i < length; ++i) t += alphabet[random() % alphabet.size()];
    return t;
  };
  const uint16_t head = ws::kProcHead;
  for (int round = 0; round < 2000; ++round) {
    std::memset(in.ws.At(0x2000), 0, 0x1000);
    for (uint32_t a = 0xFF00; a < 0x10000; ++a) Poke(uint16_t(a), 0);
    for (uint16_t a = 0; a < 0x40; ++a) Poke(a, 0);
    // The text: a random prefix of a longer tail, somewhere, maybe wrapping.
    const std::string text = random_tail(1 + random() % 24) + (random() % 2 ? "(" : " ");
    const uint16_t text_at = random() % 4 == 0 ? uint16_t(0xFFFF - random() % 20) : uint16_t(0x2800);
    for (size_t i = 0; i < text.size(); ++i) Poke(uint16_t(text_at + i), uint8_t(text[i]));
    Poke(uint16_t(text_at + text.size()), 0x0D);
    // The chain: records whose tails share a random part of the text.
    uint16_t link = head;
    uint16_t at = random() % 4 == 0 ? uint16_t(0xFFF0 - random() % 16) : uint16_t(0x2000);
    const int records = 1 + int(random() % 4);
    for (int r = 0; r < records; ++r) {
      std::string tail = text.substr(0, random() % (text.size() + 1));
      if (random() % 3 == 0) tail += random_tail(random() % 4);
      const bool no_zero = random() % 10 == 0;
      PokeWord(link, at);
      PokeWord(at, 0);
      for (size_t i = 0; i < tail.size(); ++i) Poke(uint16_t(at + 2 + i), uint8_t(tail[i]));
      Poke(uint16_t(at + 2 + tail.size()), no_zero ? uint8_t(text[tail.size() % text.size()]) : 0);
      link = at;
      at = uint16_t(at < 0x2000 || at >= 0xFF00 ? 0x2100 + 0x100 * r : at + 0x40);
    }
    const ChainMatch expected = ByteByByteSearch(in.ws, head, text_at);
    const ChainMatch actual = SearchChain(in, head, text_at);
    ASSERT_EQ(actual.found, expected.found) << "round " << round;
    EXPECT_EQ(actual.link, expected.link) << "round " << round;
    if (!expected.found) continue;
    EXPECT_EQ(actual.value, expected.value) << "round " << round;
    EXPECT_EQ(actual.end, expected.end) << "round " << round;
    EXPECT_EQ(actual.type, expected.type) << "round " << round;
    EXPECT_EQ(actual.array, expected.array) << "round " << round;
  }
}

// A one-dimensional subscript that is a lone variable ("A(I)") is read in
// place; with a blank before it ("A( I)") the evaluator reads it. Both must
// end alike: the same place or error, the result registers, the position
// (one byte on), and every Workspace byte outside the tokenised line.
struct ReferenceOutcome {
  ReadOutcome read;
  VariableRef ref{};
};

class LoneSubscripts : public VariableLookupPaths {
 protected:
  ReferenceOutcome Resolve(const std::string& text, bool target, uint32_t depth) {
    Tokenise(text);
    ReferenceOutcome o;
    o.read = ObserveRead(in, depth, [&] { o.ref = target ? TargetReference(in) : ReadReference(in); });
    return o;
  }

  void ExpectAlike(const std::string& name, const std::string& subscript, bool target, uint32_t depth = 0) {
    const ReferenceOutcome lone = Resolve(name + "(" + subscript + ")", target, depth);
    const ReferenceOutcome spaced = Resolve(name + "( " + subscript + ")", target, depth);
    const std::string what = name + "(" + subscript + ")" + (target ? " as a target" : "");
    ExpectLoneAsSpaced(lone.read, spaced.read, what);
    if (lone.read.error < 0) {
      EXPECT_EQ(lone.ref.address, spaced.ref.address) << what;
      EXPECT_EQ(lone.ref.type, spaced.ref.type) << what;
    }
  }
};

TEST_F(LoneSubscripts, ReadInPlaceAsTheEvaluatorReadsThem) {
  Run("DIM A(5),A%(5),A$(5),B(2,2):A(3)=1.5:A%(2)=7:A$(4)=\"x\"");
  const char* values[] = {"3", "2.7", "0", "5", "6", "-1", "-0.5", "1E12", "65539", "4.99999"};
  for (const char* v : values) {
    Run(std::string("I=") + v + ":i=" + v + ":_=" + v + ":J%=INT(" + v + "+.5)");
    for (const char* name : {"A", "A%", "A$", "B"}) {
      for (const char* subscript : {"I", "i", "_", "J%", "K", "K%", "Q%", "0", "5", "9"}) {
        for (bool target : {false, true}) ExpectAlike(name, subscript, target);
      }
    }
  }
}

TEST_F(LoneSubscripts, KeepTheEvaluatorsRoomDepthAndMissingNameRules) {
  Run("DIM A(5):I=2");
  ExpectAlike("A", "I", false, kMaxFactorDepth);
  ExpectAlike("A", "I%", true, kMaxFactorDepth - 1);
  // Unknown names: "No such variable" when strict, else P%.
  ExpectAlike("A", "Z", false);
  Poke(ws::kOptions, uint8_t(in.ws.Byte(ws::kOptions) & ~ws::kOptionStrictVariables));
  Run("P%=1");
  ExpectAlike("A", "Z", false);
  Poke(ws::kOptions, uint8_t(in.ws.Byte(ws::kOptions) | ws::kOptionStrictVariables));
  // The room rule, just kept and just broken.
  for (int margin : {257, 256, 200}) {
    in.stack_top = uint16_t(in.ws.vartop() + margin);
    ExpectAlike("A", "I", false);
    ExpectAlike("A", "I%", true);
  }
  in.stack_top = in.ws.himem();
}

TEST_F(LoneSubscripts, APokedTailInTheSubscriptsChainIsWalkedInFull) {
  const uint16_t first = in.ws.vartop();
  Run("IB=4:I=2:DIM A(5)");
  // IB's stored tail becomes ")": the whole walk now finds "I)" there.
  Poke(uint16_t(first + 2), ')');
  ExpectAlike("A", "I", false);
  ExpectAlike("A", "I", true);
  // The subscript took the ")" as part of its name.
  EXPECT_EQ(Resolve("A(I)", false, 0).read.error, err::kMissingBracket);
}

}  // namespace
}  // namespace lum::testing
