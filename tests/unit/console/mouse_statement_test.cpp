// MOUSE ON, OFF, TO x, y and MOUSE x, y, b with a stand-in driver on INT 33h
// and without one.
#include <gtest/gtest.h>

#include <vector>

#include "interpreter/core/workspace.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

class MouseStatement : public StatementTest {
 protected:
  // Clearing the absent flag comes first because SetUp leaves it at 0xFFFF, which makes the
  // statements skip INT 33h. The handler logs the registers as they arrive, before function 3
  // overwrites CX and DX with its answer.
  void InstallDriver() {
    in().ws.SetWord(ws::kMouseAbsent, 0);
    pc().machine().SetVector(0x33, pc().machine().AddNativeEntry([this](pc::Registers& r) {
      calls.push_back({r.ax(), r.cx(), r.dx()});
      if (r.ax() == 3) {
        r.bx() = 2;
        r.cx() = 0xFFF0;  // -16
        r.dx() = 100;
      }
    }));
  }
  struct Call {
    uint16_t ax, cx, dx;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

// The variables start at 9, so the zeros printed later show that MOUSE X, Y, B really stored into
// them.
TEST_F(MouseStatement, WithoutADriverReadsZerosAndKeepsThePosition) {
  Run("X = 9: Y = 9: B = 9");
  EXPECT_EQ(Run("MOUSE ON:MOUSE OFF:MOUSE TO 30, 40"), "");
  EXPECT_EQ(in().ws.Word(ws::kMouseX), 30);
  EXPECT_EQ(in().ws.Word(ws::kMouseY), 40);
  EXPECT_EQ(Run("MOUSE X, Y, B"), "");
  EXPECT_EQ(Value("X; Y; B"), "000");
  EXPECT_EQ(Run("MOUSE A$, Y, B"), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("MOUSE X, Y"), "\r\nMissing ,\r\n");
}

TEST_F(MouseStatement, CallsTheDriverWhenOneIsThere) {
  InstallDriver();
  Run("MOUSE ON:MOUSE OFF:MOUSE TO 30, 40:MOUSE X%, Y, B");
  // The last entry {3, 0, 0} shows that CX and DX are zero on entry to function 3, although MOUSE
  // TO has just passed 30 and 40.
  EXPECT_EQ(calls, (std::vector<Call>{{1, 0, 0}, {2, 0, 0}, {4, 30, 40}, {3, 0, 0}}));
  EXPECT_EQ(Value("X%; \",\"; Y; \",\"; B"), "-16,100,2");  // sign-extended
  EXPECT_EQ(in().ws.Word(ws::kMouseButtons), 2);
  EXPECT_EQ(in().ws.Word(ws::kMouseX), 0xFFF0);
}

}  // namespace
}  // namespace lum::testing
