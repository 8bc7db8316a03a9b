// The start-up sequence as the process runs it (RunLumBasic on a fresh
// virtual PC), read back from the Workspace, the channel block and the
// interrupt vectors; and the two ways it gives up when memory is short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/session.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/process_exit.h"

namespace lum::testing {
namespace {

constexpr uint8_t kKeyboard = 0x09;
constexpr uint8_t kTick = 0x1C;
constexpr uint8_t kCtrlBreak = 0x23;
constexpr uint8_t kMouse = 0x33;
constexpr uint8_t kGarbage = 0xA5;

class StartUp : public ::testing::Test {
 protected:
  void Boot(pc::VirtualPcOptions options) {
    in_.reset();  // the old interpreter first: it leaves its machine's memory as it goes
    pc_ = std::make_unique<pc::VirtualPc>(options);
    in_ = std::make_unique<Interpreter>(pc_->machine());
    in_->ws = Workspace(pc_->machine().memory().At(pc_->psp_segment()), pc_->psp_segment());
  }
  // Runs the whole session on the keys Boot was given; answers its return code.
  int Run() {
    try {
      return RunLumBasic(*in_, "");
    } catch (const pc::ProcessExit& exit) {
      return exit.code;
    }
  }
  // Whatever an earlier program left in the process's memory block, from
  // the end of the PSP to the end of the block: start-up must not rely on zeros.
  void Scribble() {
    const uint16_t psp = pc_->psp_segment();
    const uint32_t end = uint32_t(pc_->memory_arena().BlockEnd(psp)) * 16;
    uint8_t* memory = pc_->machine().memory().At(0);
    std::memset(memory + psp * 16u + 0x100, kGarbage, end - (psp * 16u + 0x100));
  }
  std::vector<pc::FarPointer> Vectors() {
    std::vector<pc::FarPointer> v;
    for (uint8_t n : {kKeyboard, kTick, kCtrlBreak}) v.push_back(pc_->machine().Vector(n));
    return v;
  }
  const Workspace& ws() { return in_->ws; }

  std::unique_ptr<pc::VirtualPc> pc_;
  std::unique_ptr<Interpreter> in_;
};

struct Field {
  uint16_t address;
  std::vector<uint8_t> bytes;
};

// Every field that start-up sets to something other than zero, as the
// Workspace reads at the first prompt (the options byte after the warm
// start). 0x010A, 0x0124 and 0x04EE depend on the run and are added to the
// expected bytes there.
const Field kNonZeroFields[] = {
    {0x010C, {0xF6, 0x09, 0x00, 0x00}},  // STR$ format
    {0x012E, {'>', 0x00}},               // the prompt
    {0x01FF, {0x01}},
    {0x0200, {0x0D}},                    // the empty command tail
    {0x0400, {0x0A, 0x09, 0x00, 0x00}},  // @%
    {0x04DC, {0x00, 0x05}},              // PAGE
    {0x04DE, {0x03, 0x05}},              // TOP
    {0x04E0, {0x03, 0x05}},              // LOMEM
    {0x04E2, {0x03, 0x05}},              // VARTOP
    {0x04E4, {0x00, 0xFF}},              // HIMEM
    {0x04FE, {0x3F}},                    // options: 0xFF, then 0011 in the high nibble
};

TEST_F(StartUp, WorkspaceHoldsTheInitialValuesAndZerosElsewhere) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse driver" : "no mouse driver");
    Boot(ScriptedOptions(""));
    // A driver that answers "none" to its reset still counts as installed.
    int resets = 0;
    if (mouse) pc_->machine().SetVector(kMouse, pc_->machine().AddNativeEntry([&](pc::Registers& r) {
      if (r.ax() == 0) ++resets;
      r.ax() = 0;
    }));
    Scribble();
    ASSERT_EQ(Run(), kExitCode);
    EXPECT_EQ(resets, mouse ? 1 : 0);

    std::vector<uint8_t> expected(0x10000, 0);
    for (const Field& f : kNonZeroFields)
      std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + f.address);
    const uint16_t banner = MessageOffset(Msg::Banner);
    expected[0x04EE] = uint8_t(banner);
    expected[0x04EF] = uint8_t(banner >> 8);
    const uint16_t mouse_flag = mouse ? 0x0000 : 0xFFFF;
    expected[0x0124] = uint8_t(mouse_flag);
    expected[0x0125] = uint8_t(mouse_flag >> 8);
    const uint16_t channels = ws().Word(0x010A);
    expected[0x010A] = uint8_t(channels);
    expected[0x010B] = uint8_t(channels >> 8);
    int differences = 0;
    for (uint32_t a = 0x0100; a < 0x10000 && differences < 10; ++a) {
      if (ws().Byte(uint16_t(a)) == expected[a]) continue;
      ADD_FAILURE() << std::hex << "Workspace 0x" << a << " holds 0x" << int(ws().Byte(uint16_t(a)))
                    << ", expected 0x" << int(expected[a]);
      ++differences;
    }

    // 0x010A: a block of 0x100 paragraphs from DOS, of zeros, not the Workspace.
    EXPECT_EQ(channels, in_->channel_segment);
    EXPECT_GT(channels, uint16_t(pc_->psp_segment() + 0x154F));  // above the code
    EXPECT_EQ(pc_->memory_arena().BlockSize(channels), 0x100);
    EXPECT_EQ(pc_->memory_arena().Owner(channels), pc_->psp_segment());
    const uint8_t* block = pc_->machine().memory().At(channels);
    EXPECT_EQ(std::count(block, block + 4096, 0), 4096);
    // The process keeps 0x154F paragraphs.
    EXPECT_EQ(pc_->memory_arena().BlockSize(pc_->psp_segment()), 0x154F);
    // 0x04EE: the banner's text, so that REPORT prints it.
    const char* text = reinterpret_cast<const char*>(pc_->machine().memory().At(in_->code_segment) + banner);
    EXPECT_EQ(std::string(text, 34), "MS-DOS LUM BASIC    Version 3.06\r\n");
    // The disk transfer area is Workspace 0x0080, the tail DOS left there.
    pc::Registers r;
    r.ah() = 0x2F;
    pc_->machine().Interrupt(0x21, r);
    EXPECT_EQ(r.es, pc_->psp_segment());
    EXPECT_EQ(r.bx(), 0x0080);
    EXPECT_EQ(ws().Byte(0x0080), 0);
    EXPECT_EQ(ws().Byte(0x0081), 0x0D);
    EXPECT_EQ(in_->escape_flag, 0);
  }
}

TEST_F(StartUp, ByeLeavesTheKeyboardAndTickVectorsAsTheyWere) {
  Boot(ScriptedOptions("PRINT ~DEEK(0,&24);\" \";~DEEK(0,&70)\nBYE\n"));
  const pc::FarPointer keyboard = pc_->machine().Vector(kKeyboard);
  const pc::FarPointer tick = pc_->machine().Vector(kTick);
  EXPECT_EQ(Run(), kExitCode);
  EXPECT_EQ(pc_->machine().Vector(kKeyboard), keyboard);
  EXPECT_EQ(pc_->machine().Vector(kTick), tick);
  // While the interpreter ran, both were its own.
  auto hex = [](pc::FarPointer v) {
    char s[16];
    std::snprintf(s, sizeof s, "%X", unsigned(v.segment) << 16 | v.offset);
    return std::string(s);
  };
  const std::string& out = pc_->scripted_output();
  const std::string before = hex(keyboard) + " " + hex(tick);
  EXPECT_NE(out.find("DEEK(0,&70)\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(before), std::string::npos) << out;
}

// A handler put on INT 21h before the interpreter starts sees every vector
// the interpreter reads or sets, at start-up and at the exit, and passes the
// calls on to DOS.
TEST_F(StartUp, VectorsAreReadAndSetThroughDos) {
  struct VectorCall {
    uint8_t function;
    uint8_t number;
    pc::FarPointer handler;  // what 25h was given
    bool operator==(const VectorCall&) const = default;
  };
  Boot(ScriptedOptions("BYE\n"));
  pc::Machine& m = pc_->machine();
  const pc::FarPointer keyboard = m.Vector(kKeyboard);
  const pc::FarPointer tick = m.Vector(kTick);
  const pc::FarPointer dos = m.Vector(0x21);
  std::vector<VectorCall> calls;
  m.SetVector(0x21, m.AddNativeEntry([&](pc::Registers& r) {
    if (r.ah() == 0x25) calls.push_back({r.ah(), r.al(), pc::FarPointer{r.dx(), r.ds}});
    if (r.ah() == 0x35) calls.push_back({r.ah(), r.al(), {}});
    m.CallFar(dos, r);
  }));
  EXPECT_EQ(Run(), kExitCode);
  ASSERT_EQ(calls.size(), 7u);
  // Start-up: Ctrl-Break set without a look at the old one; keyboard and
  // tick read, then set to the interpreter's handlers.
  const uint8_t order[][2] = {{0x25, kCtrlBreak}, {0x35, kKeyboard}, {0x25, kKeyboard}, {0x35, kTick}, {0x25, kTick}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i].function, order[i][0]) << i;
    EXPECT_EQ(calls[i].number, order[i][1]) << i;
  }
  EXPECT_NE(calls[2].handler, keyboard);
  EXPECT_NE(calls[4].handler, tick);
  // The exit: both saved vectors go back through 25h.
  EXPECT_EQ(calls[5], (VectorCall{0x25, kKeyboard, keyboard}));
  EXPECT_EQ(calls[6], (VectorCall{0x25, kTick, tick}));
  EXPECT_EQ(m.Vector(kKeyboard), keyboard);
  EXPECT_EQ(m.Vector(kTick), tick);
}

TEST_F(StartUp, NotEnoughMemoryEndsWithCodeOneBeforeAnyVectorChanges) {
  struct Case {
    const char* what;
    uint16_t conventional_kib;
    bool take_the_rest;  // a block holds all memory above the process's own
    uint8_t str_format;  // 0x010C: set up only once the process's block is had
  } cases[] = {
      {"the process's own block", 64, false, kGarbage},
      {"the channel block", 640, true, 0xF6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::VirtualPcOptions o = ScriptedOptions("PRINT \"ran\"\n");
    o.conventional_kib = c.conventional_kib;
    Boot(o);
    if (c.take_the_rest) {
      pc::MemoryArena& arena = pc_->memory_arena();
      ASSERT_EQ(arena.Resize(pc_->psp_segment(), 0x154F).error, 0);
      ASSERT_EQ(arena.AllocateLargest(0x0008).error, 0);
    }
    Scribble();
    const std::vector<pc::FarPointer> before = Vectors();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(pc_->scripted_output(), "Not enough memory");
    EXPECT_EQ(Vectors(), before);
    EXPECT_EQ(in_->channel_segment, 0);
    EXPECT_EQ(ws().Byte(0x010C), c.str_format);
  }
}

}  // namespace
}  // namespace lum::testing
