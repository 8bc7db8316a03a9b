// The write funnel: which writes move which generation, and when the
// workspace is steady enough for anything to be kept by them.
#include <gtest/gtest.h>

#include "interpreter/core/program_store.h"
#include "interpreter/exec/variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class WriteFunnelTest : public Runtime {
 protected:
  WriteFunnelTest() {
    Store("10 A=1:B$=\"xy\":DIM C%(3),D% 7");
    Store("20 PRINT A");
    Run("RUN");
  }

  struct Moved {
    bool text, layout, immediate;
    bool operator==(const Moved&) const = default;
  };
  // Which generations `line`, run at the prompt, moves (the LineBuffer it
  // is tokenised into is not counted).
  Moved MovedBy(std::string_view line) {
    Tokenise(line, true);
    const uint32_t text = in.funnel.text(), layout = in.funnel.layout(), immediate = in.funnel.immediate();
    Run(line);
    const Moved moved{in.funnel.text() != text, in.funnel.layout() != layout, in.funnel.immediate() != immediate + 1};
    return moved;
  }
};

TEST_F(WriteFunnelTest, EachWriteMovesWhatItCanReach) {
  struct Case {
    const char* line;
    Moved moved;
  };
  const Case cases[] = {
      // Values of variables, elements and blocks: no name moves, no text.
      {"A=2", {false, false, false}},
      {"B$=\"longer text\"", {false, false, false}},
      {"C%(2)=5", {false, false, false}},
      {"?D%=7:D%!2=-1", {false, false, false}},
      {"!VARPTR(A)=3", {false, false, false}},
      // The program's text, by indirection and by POKE in the Workspace's segment.
      {"?(PAGE+5)=ASC\"B\"", {true, false, false}},
      {"$(TOP-8)=\"\"", {true, false, false}},
      {"POKE SEG,PAGE+6,32", {true, false, false}},
      // A ChainHead, a record's link or name, the memory pointers. The first
      // makes the workspace unsteady, which moves every text generation.
      {"?&46C=?&46C", {true, true, true}},
      {"?(VARPTR(A)-1)=0", {false, true, false}},
      {"!&4E2=!&4E2", {true, true, false}},
      // The LineBuffer.
      {"?&340=0", {false, false, true}},
      // A new record, DIM, CLEAR, LOMEM=.
      {"QQ=1", {false, true, false}},
      {"DIM E(2)", {false, true, false}},
      {"CLEAR", {true, true, true}},  // steady again
      {"LOMEM=LOMEM", {false, true, false}},
      // PAGE=.
      {"PAGE=PAGE", {true, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(MovedBy(c.line), c.moved) << c.line;
}

TEST_F(WriteFunnelTest, LineEntryAndLoadsMoveTheText) {
  const uint32_t before = in.funnel.text();
  Store("30 PRINT 2");
  EXPECT_NE(in.funnel.text(), before);
  const uint32_t stored = in.funnel.text();
  Run("RENUMBER");
  EXPECT_NE(in.funnel.text(), stored);
}

TEST_F(WriteFunnelTest, DosWritesIntoTheWorkspaceAreSeen) {
  const uint32_t text = in.funnel.text();
  machine.memory().Write8(kPsp, uint16_t(in.ws.page() + 4), 'Z');
  EXPECT_NE(in.funnel.text(), text);
  const uint32_t layout = in.funnel.layout();
  machine.memory().Write8(kPsp, ws::kChainHeads, 0);
  EXPECT_NE(in.funnel.layout(), layout);
  // Beyond the Workspace's 64 KB nothing of it moves.
  const uint32_t again = in.funnel.text();
  machine.memory().Write8(uint16_t(kPsp + 0x1000), uint16_t(in.ws.page()), 0);
  EXPECT_EQ(in.funnel.text(), again);
}

TEST_F(WriteFunnelTest, SteadyOnlyWhileTheVariablesLieAboveTheProgram) {
  EXPECT_TRUE(in.funnel.Steady());
  Run("LOMEM=PAGE+4");  // the variables inside the program
  EXPECT_FALSE(in.funnel.Steady());
  Run("CLEAR");
  EXPECT_TRUE(in.funnel.Steady());
  Run("?&46C=0");  // a poked ChainHead: records may lie anywhere until cleared
  EXPECT_FALSE(in.funnel.Steady());
  Run("CLEAR");
  EXPECT_TRUE(in.funnel.Steady());
  Run("PAGE=&400");  // the text among the fixed fields
  EXPECT_FALSE(in.funnel.Steady());
  EXPECT_EQ(in.funnel.TextGenerationAt(in.ws.page()), 0u);
}

}  // namespace
}  // namespace lum::testing
