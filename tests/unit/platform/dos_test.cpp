/*
 * Issues INT 21h calls against a whole VirtualPc whose console input is a fixed string and whose
 * clock is virtual. Scripted prepares the options; Dos::Call loads the registers, raises the
 * interrupt and returns the registers as DOS left them. Effects are then checked in the scripted
 * output, on the screen or in the machine's memory. The end of the process and the end of input
 * arrive as C++ exceptions thrown out of the call. Two environment helpers are tested directly,
 * without a machine.
 */
#include "platform/dos/dos_services.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/process_exit.h"
#include "platform/dos/program_segment.h"
#include "platform/virtual_pc.h"

namespace pc {
namespace {

// The environment is fixed and the host's is shut out, so the checks of the environment block do
// not depend on where the tests run.
VirtualPcOptions Scripted(std::string input, std::string tail = "") {
  VirtualPcOptions o;
  o.console = VirtualPcOptions::Console::kScripted;
  o.scripted_input = std::move(input);
  o.virtual_clock = true;
  o.initial_ticks = 0;
  o.use_host_environment = false;
  o.environment = {"PATH=/bin", "SHELL=/bin/sh"};
  o.command_tail = std::move(tail);
  return o;
}

struct Dos {
  VirtualPc pc;
  explicit Dos(VirtualPcOptions o) : pc(std::move(o)) {}
  Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t ds = 0, uint16_t es = 0) {
    Registers r;
    r.ax() = ax;
    r.bx() = bx;
    r.cx() = cx;
    r.dx() = dx;
    r.ds = ds;
    r.es = es;
    pc.machine().Interrupt(0x21, r);
    return r;
  }
  // Function 08h waits for a character and does not echo it. One call gives one byte, so an
  // extended key takes two.
  std::string Read(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(Call(0x0800).al());
    return s;
  }
};

TEST(DosConsole, DisplayOutputGoesOutExactlyAndToTheScreen) {
  Dos dos(Scripted(""));
  for (uint8_t ch : {'H', 'i', '\x1b', '[', '3', '1', 'm', '!', '\r', '\n', '\x07'}) dos.Call(0x0200, 0, 0, ch);
  EXPECT_EQ(dos.pc.scripted_output(), "Hi\x1b[31m!\r\n\x07");
  TextScreen& s = dos.pc.screen();
  EXPECT_EQ(s.Read(0, 0, 0).character, 'H');
  EXPECT_EQ(s.Read(0, 0, 2).character, '!');
  EXPECT_EQ(s.Read(0, 0, 2).attribute, 0x04);  // ANSI red is PC colour 4
  EXPECT_EQ(s.Read(0, 0, 3).character, ' ');   // the sequence itself is not drawn
  EXPECT_EQ(s.Cursor(0), (CursorPosition{0, 1}));
}

TEST(DosConsole, PrintStringStopsAtDollar) {
  Dos dos(Scripted(""));
  // The "$" ends the string and is not printed; "junk" would show if output ran past it.
  const char* text = "Not enough memory\r\n$junk";
  for (size_t i = 0; i < strlen(text); ++i) dos.pc.machine().memory().Write8(0x2000, uint16_t(0x10 + i), text[i]);
  dos.Call(0x0900, 0, 0, 0x0010, 0x2000);
  EXPECT_EQ(dos.pc.scripted_output(), "Not enough memory\r\n");
}

TEST(DosConsole, PipedInputLinesEndInCarriageReturnsThenInputEnds) {
  // Both CR LF and a lone LF become a single CR, which makes seven keys: a, b, CR, c, d, CR and
  // 7Fh.
  Dos dos(Scripted("ab\r\ncd\n\x7f"));
  EXPECT_EQ(dos.Call(0x0B00).al(), 0xFF);
  EXPECT_EQ(dos.Read(7), std::string("ab\rcd\r\x7f"));
  EXPECT_EQ(dos.Call(0x0B00).al(), 0x00);
  // Function 06h with DL = FFh does not wait, so at the end of input it only sets the zero flag.
  // The blocking read below is the one that throws.
  EXPECT_TRUE(dos.Call(0x0600, 0, 0, 0xFF).zero());
  EXPECT_THROW(dos.Call(0x0800), EndOfInput);
}

TEST(DosConsole, ExtendedKeysReadAsZeroThenScanCode) {
  Dos dos(Scripted(""));
  dos.pc.keyboard().Press(KeyEvent{0, 0x3B});  // F1
  dos.pc.keyboard().Press(KeyEvent{'x', 0x2D});
  // The explicit length 3 is needed because the expected string starts with a zero byte.
  EXPECT_EQ(dos.Read(3), std::string("\0\x3bx", 3));
}

TEST(DosConsole, CtrlCIsCtrlBreakThroughInt23) {
  Dos dos(Scripted("\x03z"));
  int breaks = 0;
  dos.pc.machine().SetVector(0x23, dos.pc.machine().AddNativeEntry([&](Registers&) { ++breaks; }));
  // The INT 23h handler returns, so the interrupted read carries on and delivers the next key.
  EXPECT_EQ(dos.Read(1), "z");  // Ctrl-C is never a key
  EXPECT_EQ(breaks, 1);
}

TEST(DosConsole, DefaultCtrlBreakEndsTheProcess) {
  Dos dos(Scripted("\x03"));
  try {
    dos.Call(0x0800);
    // Reached only if the call returns, which it must not do.
    FAIL();
  } catch (const ProcessExit& e) {
    // 130 is 128 + 2, the status shells report for a program ended by Ctrl-C.
    EXPECT_EQ(e.code, 130);
  }
}

TEST(DosProcess, ExitCarriesTheReturnCode) {
  Dos dos(Scripted(""));
  try {
    dos.Call(0x4C1C);
    FAIL();
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, 28);
    EXPECT_FALSE(e.stay_resident);
  }
}

TEST(DosProcess, PspHoldsTheCommandTailAndEnvironment) {
  Dos dos(Scripted("", " PROG.LUM"));
  Memory& m = dos.pc.machine().memory();
  const uint16_t psp = dos.pc.psp_segment();
  // In memory these are the bytes CDh 20h, the INT 20h instruction that opens a PSP.
  EXPECT_EQ(m.Read16(psp, 0), 0x20CD);
  // The length, 9, counts the leading space but not the carriage return stored after the text.
  EXPECT_EQ(m.Read8(psp, 0x80), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.At(psp, 0x81)), 10), " PROG.LUM\r");
  EXPECT_EQ(dos.Call(0x6200).bx(), psp);
  const uint16_t env = m.Read16(psp, 0x2C);
  EXPECT_EQ(env, dos.pc.environment_segment());
  std::string block(reinterpret_cast<const char*>(m.At(env)), 64);
  // The strings take 10 + 14 + 16 = 40 bytes with their zeros; then come the zero that ends the
  // list and the low byte of the count word 1. COMSPEC was not among the options: it is filled in
  // from SHELL.
  EXPECT_EQ(block.substr(0, 42), std::string("PATH=/bin\0SHELL=/bin/sh\0COMSPEC=/bin/sh\0\0\x01\0", 42));
  EXPECT_EQ(m.Read16(psp, 0x02), 0xA000);  // the block runs to the end of conventional memory
}

TEST(DosProcess, ComspecFromTheHostWins) {
  const auto block = BuildEnvironmentBlock({"COMSPEC=C:\\COMMAND.COM", "SHELL=/bin/bash"}, "C:\\X.EXE");
  const std::string s(block.begin(), block.end());
  EXPECT_EQ(s, std::string("COMSPEC=C:\\COMMAND.COM\0SHELL=/bin/bash\0\0\x01\0C:\\X.EXE\0", 51));
}

TEST(DosProcess, TheCommandProcessorIsAHostPathFromComspecElseShell) {
  // A COMSPEC that is present decides alone: with a DOS path in it the result is empty, even where
  // SHELL names a host program. A bare "sh" without a directory does not count either.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"COMSPEC=/bin/dash", "SHELL=/bin/bash"}, "/bin/dash"},
      {{"SHELL=/bin/bash"}, "/bin/bash"},
      {{"COMSPEC=C:\\COMMAND.COM", "SHELL=/bin/bash"}, ""},  // a DOS path names no host program
      {{"COMSPEC=sh"}, ""},
      {{"COMSPEC="}, ""},
      {{"PATH=/bin"}, ""},
      {{}, ""},
  };
  for (const auto& [environment, processor] : cases) EXPECT_EQ(CommandProcessor(environment), processor);
}

TEST(DosMemory, ResizeAllocateAndFreeReportFailuresWithCarry) {
  Dos dos(Scripted(""));
  const uint16_t psp = dos.pc.psp_segment();
  // Function 4Ah resizes the block in ES to BX paragraphs. The program's block starts with all the
  // memory, so it must shrink before anything can be allocated.
  Registers r = dos.Call(0x4A00, 0x154F, 0, 0, 0, psp);
  EXPECT_FALSE(r.carry());
  r = dos.Call(0x4800, 0x0100);
  EXPECT_FALSE(r.carry());
  const uint16_t block = r.ax();
  // The extra paragraph between the two blocks holds the memory control block of the new one.
  EXPECT_EQ(block, psp + 0x154F + 1);
  // F000h paragraphs are 960 KB, more than there is. Error 8 comes with the largest free size in
  // BX, and asking for exactly that must succeed.
  r = dos.Call(0x4800, 0xF000);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax(), 8);
  const uint16_t largest = r.bx();
  EXPECT_EQ(dos.Call(0x4800, largest).carry(), false);
  // The program's block cannot grow into the block that follows it now.
  r = dos.Call(0x4A00, 0x2000, 0, 0, 0, psp);
  EXPECT_TRUE(r.carry());
  // On a failed resize BX is the largest size this block could have, here the size it already has.
  EXPECT_EQ(r.bx(), 0x154F);
  EXPECT_FALSE(dos.Call(0x4900, 0, 0, 0, 0, block).carry());
  EXPECT_EQ(dos.Call(0x4900, 0, 0, 0, 0, 0x1234).ax(), 9);  // not a block
  // Freed, the 4 KB block can be had again.
  EXPECT_EQ(dos.Call(0x4800, 0x0100).ax(), block);
}

TEST(DosMemory, SmallMachineCannotGiveTheInterpreterItsMemory) {
  VirtualPcOptions o = Scripted("");
  // 64 KB is 1000h paragraphs in all, fewer than the 154Fh (about 85 KB) requested.
  o.conventional_kib = 64;
  Dos dos(std::move(o));
  const Registers r = dos.Call(0x4A00, 0x154F, 0, 0, 0, dos.pc.psp_segment());
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax(), 8);
}

TEST(DosVectors, SetAndGetVectorVersionAndFileFunctionsReachTheFileServices) {
  Dos dos(Scripted(""));
  dos.Call(0x251C, 0, 0, 0x1234, 0x5678);
  const Registers r = dos.Call(0x351C);
  EXPECT_EQ(r.bx(), 0x1234);
  EXPECT_EQ(r.es, 0x5678);
  const Registers v = dos.Call(0x3000);
  EXPECT_EQ(v.al(), 5);
  const char name[] = "NO#SUCH.XYZ";
  // sizeof counts the terminating zero, which DOS needs to find the end of the name.
  for (size_t i = 0; i < sizeof name; ++i) dos.pc.machine().memory().Write8(0x2000, uint16_t(i), uint8_t(name[i]));
  const Registers open = dos.Call(0x3D00, 0, 0, 0, 0x2000);
  EXPECT_TRUE(open.carry());
  EXPECT_EQ(open.ax(), 2);  // file not found
  EXPECT_TRUE(dos.Call(0x5900).carry());  // a function nobody offers
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

TEST(DosConsole, LongPipedInputIsNeitherLostNorReorderedAroundEsc) {
  // The "b" is a separate literal because "\x1bb" would be read as one longer hex escape.
  const std::string typed = std::string(500, 'a') + "\x1b" + "b";
  Dos dos(Scripted(typed));
  Machine& m = dos.pc.machine();
  int esc_seen_after = -1, read = 0;
  const FarPointer bios09 = m.Vector(0x09);
  m.SetVector(0x09, m.AddNativeEntry([&](Registers& r) {
    if (m.ports().In(0x60) == 0x01 && esc_seen_after < 0) esc_seen_after = read;
    m.CallFar(bios09, r);
  }));
  std::string got;
  // read goes up only after a call returns, so the hook sees how many characters the program has
  // already received.
  for (size_t i = 0; i < typed.size(); ++i, ++read) got += char(dos.Call(0x0800).al());
  EXPECT_EQ(got, typed);
  // Esc reached the keyboard interrupt only when its turn came (the BIOS
  // buffer holds 15 keys), not when the pipe was read.
  EXPECT_GE(esc_seen_after, 500 - 15);
  EXPECT_THROW(dos.Call(0x0800), EndOfInput);
}

}  // namespace
}  // namespace pc
