/*
 * Tests where console key reads get their bytes, from typed keys, piped input or an exec file, and
 * how the escape flag is raised and cleared. The exec tests swap the fixture's PC for one started
 * in a temporary directory and put an open channel in the workspace word kExecChannel. ReadKey
 * takes bytes from that channel until the file ends, then turns to the keyboard.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/services/channels.h"
#include "platform/dos/process_exit.h"

namespace lum::testing {
namespace {

using Keys = ConsoleTest;

TEST_F(Keys, EscKeySetsTheFlagThroughTheKeyboardHandlerAndChains) {
  Type(0x1B, 0x01);
  // Polling delivers the key interrupt, so the flag is up before anything has read a key.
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
  // An extended key has character 0 and comes back in two reads, first the 0, then the scan code
  // 48h.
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

namespace lum::testing {
namespace {

// *EXEC input from a real file on drive C:.
class ExecInput : public ConsoleTest {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "lum_exec_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The interpreter goes before its PC, and the directory last, once the PC started in it is
    // gone.
    in_.reset();
    pc_.reset();
    std::filesystem::remove_all(dir_);
  }
  void StartWithFile(const std::string& bytes, const std::string& keys) {
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the PC opens the file.
    std::ofstream(dir_ + "/EXEC.TXT", std::ios::binary) << bytes;
    pc::VirtualPcOptions o = ScriptedOptions(keys);
    o.start_directory = dir_;
    in_.reset();  // the old interpreter first: it leaves its machine's memory as it goes
    pc_ = std::make_unique<pc::VirtualPc>(o);
    in_ = std::make_unique<Interpreter>(pc_->machine());
    in_->ws = Workspace(pc_->machine().memory().At(pc_->psp_segment()), pc_->psp_segment());
    pc::Registers r;
    r.ah() = 0x4A;  // the program's block first gives back what it does not need
    r.bx() = 0x154F;
    r.es = pc_->psp_segment();
    pc_->machine().Interrupt(0x21, r);
    // DOS function 48h allocates BX paragraphs, here 100h or 4096 bytes, and returns their segment
    // in AX; carry reports failure.
    r.ah() = 0x48;
    r.bx() = 0x100;
    pc_->machine().Interrupt(0x21, r);
    ASSERT_FALSE(r.carry());
    in_->channel_segment = r.ax();
    in_->ws.SetWord(ws::kChannelSegment, r.ax());
    HookConsoleInterrupts(*in_);
    in_->ws.SetWord(ws::kExecChannel, OpenChannelOrRaise(*in_, "EXEC.TXT", OpenMode::Input));
  }
  std::string dir_;
};

TEST_F(ExecInput, FileWithoutFinalReturnThenTheKeyboard) {
  StartWithFile("AB", "z");
  EXPECT_EQ(ReadKey(in()), 'A');
  EXPECT_NE(in().ws.Word(ws::kExecChannel), 0);
  EXPECT_EQ(ReadKey(in()), 'B');
  EXPECT_EQ(in().ws.Word(ws::kExecChannel), 0);  // closed with its last byte
  EXPECT_EQ(ReadKey(in()), 'z');
}

TEST_F(ExecInput, EmptyFileIsClosedAtTheFirstKeyRead) {
  StartWithFile("", "k");
  // The empty file yields no byte, so this one call both closes the channel and goes on to the
  // keyboard.
  EXPECT_EQ(ReadKey(in()), 'k');
  EXPECT_EQ(in().ws.Word(ws::kExecChannel), 0);
}

}  // namespace
}  // namespace lum::testing
