#include "console_fixture.h"
#include "interpreter/core/exit_to_dos.h"
#include "platform/dos/process_exit.h"

namespace lum::testing {
namespace {

using Keys = ConsoleTest;

TEST_F(Keys, EscKeySetsTheFlagThroughTheKeyboardHandlerAndChains) {
  Type(0x1B, 0x01);
  pc().machine().PollNow();
  EXPECT_EQ(in().escape_flag, 0xFF);
  EXPECT_EQ(ErrorOf([&] { PollEscape(in()); }), err::kEscape);
  EXPECT_EQ(in().escape_flag, 0);
  EXPECT_FALSE(PollKey(in()));  // the queued ESC went with it
  EXPECT_EQ(ErrorOf([&] { PollEscape(in()); }), -1);
}

TEST_F(Keys, CtrlBreakSetsTheFlag) {
  Start("\x03");
  pc().machine().PollNow();
  pc().machine().PollNow();
  EXPECT_EQ(in().escape_flag, 0xFF);
}

TEST_F(Keys, ReadKeyWaitsAndPollKeyDoesNot) {
  EXPECT_FALSE(PollKey(in()));
  Type('q', 0x10);
  EXPECT_EQ(PollKey(in()), 'q');
  Type(0, 0x48);
  EXPECT_EQ(ReadKey(in()), 0);
  EXPECT_EQ(ReadKey(in()), 0x48);
}

TEST_F(Keys, EndOfPipedInputLeavesAsByeDoes) {
  Start("k");
  EXPECT_EQ(ReadKey(in()), 'k');
  try {
    ReadKey(in());
    FAIL();
  } catch (const pc::ProcessExit& e) {
    EXPECT_EQ(e.code, kExitCode);
  }
}

TEST_F(Keys, UnhookRestoresTheKeyboardVector) {
  pc::VirtualPc fresh(ScriptedOptions(""));
  const pc::FarPointer before = fresh.machine().Vector(0x09);
  Interpreter other(fresh.machine());
  other.ws = Workspace(fresh.machine().memory().At(fresh.psp_segment()), fresh.psp_segment());
  HookConsoleInterrupts(other);
  EXPECT_NE(fresh.machine().Vector(0x09), before);
  UnhookConsoleInterrupts(other);
  EXPECT_EQ(fresh.machine().Vector(0x09), before);
}

}  // namespace
}  // namespace lum::testing
