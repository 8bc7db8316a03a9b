// MKDIR, RMDIR, CHDIR, DIR$, SIZE, SHELL, PRON/PROFF and PROMPT$ on a fresh
// drive C:, and OSINT, PEEK, POKE and their relatives on the virtual PC.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <string>
#include <utility>
#include <vector>

#include "interpreter/core/workspace.h"
#include "platform/bios/bios_data_area.h"
#include "platform/bios/keyboard_services.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

using DosExtensions = StatementTest;

TEST_F(DosExtensions, DirectoryStatementsAndTheirErrors) {
  EXPECT_EQ(Run("MKDIR \"SUB\""), "");
  EXPECT_TRUE(std::filesystem::is_directory(drive_ / "SUB"));
  EXPECT_EQ(Run("MKDIR \"SUB\""), "\r\nAccess denied\r\n");  // 47 + 5
  EXPECT_EQ(Value("ERR"), "52");
  EXPECT_EQ(Run("CHDIR \"NOWHERE\""), "\r\nPath not found\r\n");
  // Path not found is DOS error 3, so ERR is 47 + 3 = 50. In the same way the refusal to remove
  // the current directory below is DOS error 16, giving 63.
  EXPECT_EQ(Value("ERR"), "50");
  EXPECT_EQ(Value("DIR$ \"\""), "");  // the root
  EXPECT_EQ(Run("CHDIR \"SUB\""), "");
  EXPECT_EQ(Run("MKDIR \"DEEP\":CHDIR \"DEEP\""), "");
  EXPECT_EQ(Value("DIR$ \"\""), "SUB\\DEEP");
  // "@" comes just before "A" and here answers as the empty string does, for the current drive.
  EXPECT_EQ(Value("DIR$ \"@\""), "SUB\\DEEP");
  EXPECT_EQ(Value("DIR$ \"C\""), "SUB\\DEEP");
  EXPECT_EQ(Run("RMDIR \"\\SUB\\DEEP\""), "\r\nCannot remove current directory\r\n");
  EXPECT_EQ(Value("ERR"), "63");
  // CHDIR has to come first: as the statement before showed, the directory cannot go while it is
  // current.
  EXPECT_EQ(Run("CHDIR \"..\":RMDIR \"DEEP\""), "");
  EXPECT_FALSE(std::filesystem::exists(drive_ / "SUB" / "DEEP"));
  EXPECT_EQ(Run("RMDIR \"DEEP\""), "\r\nPath not found\r\n");
  // A lower-case letter is not folded to a drive. "[" follows "Z" and "?" precedes "@" in ASCII,
  // so the next two lines try both edges of the range.
  EXPECT_EQ(Run("PRINT DIR$ \"a\""), "\r\nBad disc drive\r\n");
  EXPECT_EQ(Run("PRINT DIR$ \"[\""), "\r\nBad disc drive\r\n");
  EXPECT_EQ(Run("PRINT DIR$ \"?\""), "\r\nBad disc drive\r\n");
  EXPECT_EQ(Run("MKDIR 1"), "\r\nType mismatch\r\n");
}

TEST_F(DosExtensions, SizeAddsTheDefaultExtensionAndGivesMinusOneForNothing) {
  std::ofstream(drive_ / "GAME.LUM", std::ios::binary) << std::string(1234, 'x');
  std::ofstream(drive_ / "NOTES.TXT", std::ios::binary) << "abc";
  EXPECT_EQ(Value("SIZE \"GAME\""), "1234");
  EXPECT_EQ(Value("SIZE \"game.lum\""), "1234");
  EXPECT_EQ(Value("SIZE \"NOTES.TXT\""), "3");
  // The default extension turns this into NOTES.LUM, which does not exist; NOTES.TXT is no match.
  EXPECT_EQ(Value("SIZE \"NOTES\""), "-1");
  EXPECT_EQ(Value("SIZE \"MISSING\""), "-1");
  EXPECT_EQ(Value("SIZE \"\""), "-1");
  // A name far too long for DOS gives -1 like a missing file and raises no error.
  EXPECT_EQ(Value("SIZE \"" + std::string(200, 'A') + "\""), "-1");
}

TEST_F(DosExtensions, PromptTextAndItsLimits) {
  EXPECT_EQ(Run("PROMPT$ = \"Ready: \""), "");
  // Reads the prompt as C text, so it also checks that a zero byte ends it in the workspace.
  auto prompt = [&] { return std::string(reinterpret_cast<const char*>(in().ws.At(ws::kPromptText))); };
  EXPECT_EQ(prompt(), "Ready: ");
  EXPECT_EQ(Run("PROMPT$ = STRING$(20, \"x\")"), "");
  EXPECT_EQ(prompt(), std::string(20, 'x'));
  // Twenty characters are the limit. A longer text is refused whole: the check below still finds
  // the twenty x's, not a shortened new prompt.
  EXPECT_EQ(Run("PROMPT$ = STRING$(21, \"y\")"), "\r\nSyntax error\r\n");
  EXPECT_EQ(prompt(), std::string(20, 'x'));
  EXPECT_EQ(Run("PROMPT$ \"z\""), "\r\nSyntax error\r\n");
  EXPECT_EQ(Run("PROMPT$ = 5"), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("PROMPT$ = \"\""), "");
  EXPECT_EQ(prompt(), "");
}

TEST_F(DosExtensions, PrinterEchoEndsWithAnError) {
  Run("PRON");
  EXPECT_EQ(in().ws.Word(ws::kPrinterEcho), 0xFFFF);
  Run("PRINT \"to both\"");
  Run("PROFF");
  Run("PRINT \"screen only\"");
  Run("PRON");
  // The division by zero is the error that must switch the echo off: its flag word goes from FFFF
  // back to 0 without a PROFF.
  Run("X = 1/0");
  EXPECT_EQ(in().ws.Word(ws::kPrinterEcho), 0);
  pc().Flush();
  EXPECT_NE(File("LPT1.TXT").find("to both"), std::string::npos);
  EXPECT_EQ(File("LPT1.TXT").find("screen only"), std::string::npos);
}

TEST_F(DosExtensions, MemoryKeywordsReadTheBiosDataArea) {
  pc::Memory& m = pc().machine().memory();
  m.Write8(pc::bda::kSegment, pc::bda::kKeyboardFlags, 0x20);
  m.Write8(pc::bda::kSegment, pc::bda::kKeyboardFlags + 1, 0x01);
  m.Write32(pc::Linear(pc::bda::kSegment, pc::bda::kTickCount), 0x00123456);
  // WEEK reads two bytes, low first: &20 + 256 * &01 = 288. PEEK on the next line takes the low
  // byte alone, 32.
  EXPECT_EQ(Value("WEEK &40, &17"), "288");
  EXPECT_EQ(Value("PEEK &40, &17"), "32");
  // The tick count written above, &123456, is 1193046 in decimal. Segment 0 with offset &46C names
  // the same linear address as &40:&6C.
  EXPECT_EQ(Value("DEEK &40, &6C"), "1193046");
  EXPECT_EQ(Value("DEEK 0, &46C"), "1193046");
  EXPECT_EQ(Value("WEEK &40, &4A"), "80");  // columns
  // The operands take no brackets of their own: "(" opens an ordinary expression, which must close
  // before the comma.
  EXPECT_EQ(Run("PRINT PEEK(&40, &17)"), "\r\nMissing )\r\n");
  EXPECT_EQ(Value("PEEK &40, &10 + 7"), "32");  // the offset runs on as an expression
}

TEST_F(DosExtensions, PokeReachesOnlyTheVirtualPc) {
  // B800:0000 is the first cell of the colour text screen, so the poked character shows at row 0,
  // column 0.
  EXPECT_EQ(Run("POKE &B800, 0, ASC \"A\""), "");
  EXPECT_EQ(pc().screen().Read(0, 0, 0).character, 'A');
  Run("DOKE &9000, &10, &89ABCDEF");
  EXPECT_EQ(Value("~DEEK &9000, &10"), "89ABCDEF");
  // The top bit is set, so both sides are the same negative number. The comparison gives -1,
  // BASIC's true.
  EXPECT_EQ(Value("(DEEK &9000, &10) = &89ABCDEF"), "-1");  // signed
  // The bytes from 90010 are EF CD AB 89. The word at 90012 is therefore &89AB, which is 35243.
  EXPECT_EQ(Value("WEEK &9001, 2"), "35243");  // 9001:0002 is 9000:0012
  Run("WOKE &9000, &10, -2");
  // -2 is stored as &FFFE over the low word only; the high word &89AB must survive.
  EXPECT_EQ(Value("~DEEK &9000, &10"), "89ABFFFE");
  // Any number is taken: the address wraps at 1 MiB, values are cut to size.
  Run("POKE &FFFF, &10, 7");
  // FFFF:0010 is FFFF0 + 10 = 100000 hex, one past the last byte, and so comes round to address 0.
  EXPECT_EQ(Value("PEEK 0, 0"), "7");
  Run("DOKE -1, -1, &01020304");
  EXPECT_EQ(pc().machine().memory().Read8(0x0FFEF), 0x04);  // FFFF:FFFF; the rest wraps in the segment
  for (const char* line : {"POKE &7FFFFFFF, &80000000, 1E9", "DOKE &12345678, -99999, -1", "WOKE 1E6, 1E6, 1E6"})
    EXPECT_EQ(Run(line), "") << line;
  EXPECT_EQ(Run("POKE 1, 2"), "\r\nMissing ,\r\n");
  EXPECT_EQ(Run("POKE 1, 2, \"x\""), "\r\nType mismatch\r\n");
}

// An offset that passes FFFF starts again at 0 of the same segment and does not carry on in linear
// memory. Example: the word at 8000:FFFF has its low byte at 8FFFF and its high byte at 80000,
// while 90000 keeps what it had.
TEST_F(DosExtensions, WordsAndDoubleWordsWrapInsideTheirSegment) {
  // Each byte, low first, at the linear address it lands on, and the first
  // byte past the segment's end, which stays untouched.
  using Bytes = std::vector<std::pair<uint32_t, uint8_t>>;
  const struct {
    const char* poke;
    Bytes bytes;
    uint32_t past_end;
    const char* read;
    const char* value;
  } cases[] = {
      {"WOKE &8000, &FFFF, &ABCD", {{0x8FFFF, 0xCD}, {0x80000, 0xAB}}, 0x90000, "~WEEK &8000, &FFFF", "ABCD"},
      {"DOKE &8000, &FFFD, &89ABCDEF", {{0x8FFFD, 0xEF}, {0x8FFFE, 0xCD}, {0x8FFFF, 0xAB}, {0x80000, 0x89}}, 0x90000,
       "~DEEK &8000, &FFFD", "89ABCDEF"},
      {"DOKE &8000, &FFFE, &89ABCDEF", {{0x8FFFE, 0xEF}, {0x8FFFF, 0xCD}, {0x80000, 0xAB}, {0x80001, 0x89}}, 0x90000,
       "~DEEK &8000, &FFFE", "89ABCDEF"},
      {"DOKE &8000, &FFFF, &89ABCDEF", {{0x8FFFF, 0xEF}, {0x80000, 0xCD}, {0x80001, 0xAB}, {0x80002, 0x89}}, 0x90000,
       "~DEEK &8000, &FFFF", "89ABCDEF"},
      {"DOKE &8001, &FFFE, &89ABCDEF", {{0x9000E, 0xEF}, {0x9000F, 0xCD}, {0x80010, 0xAB}, {0x80011, 0x89}}, 0x90010,
       "~DEEK &8001, &FFFE", "89ABCDEF"},
      // FFFF:FFFF is linear 0FFEFh (1 MiB wraps); its segment starts at FFFF0h.
      {"DOKE -1, -1, &89ABCDEF", {{0x0FFEF, 0xEF}, {0xFFFF0, 0xCD}, {0xFFFF1, 0xAB}, {0xFFFF2, 0x89}}, 0x0FFF0,
       "~DEEK &FFFF, &FFFF", "89ABCDEF"},
  };
  pc::Memory& m = pc().machine().memory();
  for (const auto& c : cases) {
    // Several cases use the same addresses and values, so the bytes are zeroed first; otherwise a
    // result left by an earlier case could pass for this one's.
    for (const auto& [at, byte] : c.bytes) m.Write8(at, 0);
    m.Write8(c.past_end, 0);
    EXPECT_EQ(Run(c.poke), "") << c.poke;
    for (const auto& [at, byte] : c.bytes) EXPECT_EQ(m.Read8(at), byte) << c.poke << std::hex << " at " << at;
    EXPECT_EQ(m.Read8(c.past_end), 0) << c.poke;
    EXPECT_EQ(Value(c.read), c.value) << c.read;
  }
  // Checks the read without a write that could share its mistake. 90000 holds a decoy: a read that
  // ran past the segment would give 5634 instead of 1234.
  m.Write8(0x8FFFF, 0x34);
  m.Write8(0x80000, 0x12);
  m.Write8(0x90000, 0x56);
  EXPECT_EQ(Value("~WEEK &8000, &FFFF"), "1234");
}

TEST_F(DosExtensions, OsintFillsAndEmptiesTheRegisterBlock) {
  pc::Registers seen;
  pc::Machine& machine = pc().machine();
  // The handler records the registers it was called with and then changes AX, BX, SI and carry.
  // CX, DX and DI are left alone, so DI shows that an unchanged register comes back as it went in.
  machine.SetVector(0x60, machine.AddNativeEntry([&](pc::Registers& r) {
    seen = r;
    r.ax() = 0;
    r.bx() = 0xBBBB;
    r.si = 0x5151;
    r.set_carry(true);
  }));
  Run("A% = &12345678: B% = &11112222: C% = 3: D% = 4: X% = 5: Y% = &10006: F% = &7FFF0000");
  // &160 reaches vector &60: the low byte of the number selects the interrupt.
  Run("OSINT &160");
  // A% to D% travel in AX to DX, X% in SI and Y% in DI, each as its low 16 bits: &12345678 arrives
  // as 5678, &10006 as 6.
  EXPECT_EQ(seen.ax(), 0x5678);
  EXPECT_EQ(seen.bx(), 0x2222);
  EXPECT_EQ(seen.cx(), 3);
  EXPECT_EQ(seen.dx(), 4);
  EXPECT_EQ(seen.si, 5);
  EXPECT_EQ(seen.di, 6);
  EXPECT_EQ(seen.bp, 0x180);
  EXPECT_EQ(seen.ds, in().ws.segment());
  EXPECT_EQ(seen.es, 0);
  // Only the low half of each variable is replaced on return. AX = 0 turns &12345678 into
  // &12340000, and F% keeps its upper &7FFF (32767) while the flags, carry in bit 0, fill the
  // lower half.
  EXPECT_EQ(Value("~A%"), "12340000");
  EXPECT_EQ(Value("~B%"), "1111BBBB");
  EXPECT_EQ(Value("~X%"), "5151");
  EXPECT_EQ(Value("~Y%"), "10006");
  EXPECT_EQ(Value("F% AND 1"), "1");
  EXPECT_EQ(Value("F% DIV &10000"), "32767");
}

TEST_F(DosExtensions, OsintReachesDosAndTheBios) {
  // The function number goes in AH, the high byte of A%'s low word: &3000 asks for the DOS
  // version, and AL returns the major number.
  Run("A% = &3000: OSINT &21");
  EXPECT_EQ(Value("A% AND 255"), "5");  // DOS 5
  Run("A% = &0F00: OSINT &10");
  EXPECT_EQ(Value("A% AND 255"), "3");  // video mode 3
  // Function 0Fh returns the column count in AH and the mode in AL. A% is then &5003, and &50 is
  // 80.
  EXPECT_EQ(Value("A% DIV 256"), "80");
  Run("A% = &0200: B% = 0: D% = &0A05: OSINT &10");  // cursor to row 10, column 5
  EXPECT_EQ(pc().screen().Cursor(0), (pc::CursorPosition{5, 10}));
  Run("A% = &0100: OSINT &16");
  // The zero flag is bit 6 of the flags word, hence &40.
  EXPECT_EQ(Value("F% AND &40"), "64");  // no key: zero flag
  Type('k', 0x25);
  Run("A% = &0000: OSINT &16");
  // The scan code &25 comes back in AH and the character "k", &6B, in AL.
  EXPECT_EQ(Value("~A% AND &FFFF"), "256B");
  pc().machine().memory().Write32(pc::Linear(pc::bda::kSegment, pc::bda::kTickCount), 0x00012345);
  Run("A% = 0: OSINT &1A");
  // The 32-bit tick count &00012345 is returned split, with the high word 1 in CX and the low word
  // &2345 in DX.
  EXPECT_EQ(Value("~C%"), "1");
  EXPECT_EQ(Value("~D%"), "2345");
}

TEST_F(DosExtensions, OsintOfAVectorWithoutAHandlerSaysSo) {
  EXPECT_EQ(Run("OSINT &99"), "\r\nNo handler for INT 99\r\n");
  EXPECT_EQ(Value("ERR"), "25");
}

TEST_F(DosExtensions, OsintTakesAnyInterruptNumber) {
  // Each vector is called with the registers of a harmless request; the ones
  // that end the process or wait for a key are left out.
  for (int n = 0; n < 512; ++n) {
    // Numbers from 256 up repeat the 256 vectors with a higher bit set, so each allowed one is
    // called twice.
    const int vector = n & 0xFF;
    if (vector == 0x16 || vector == 0x20 || vector == 0x21 || vector == 0x27) continue;
    try {
      // The registers are set again each time, because the interrupt before may have changed A%
      // and B%.
      const std::string out = Run("A% = &0F00: B% = 0: OSINT " + std::to_string(n));
      // Either silence or a BASIC error is accepted; an error message starts on a new line, hence
      // the test for a leading line break.
      EXPECT_TRUE(out.empty() || out.find("\r\n") == 0) << n << ": " << out;
    } catch (const pc::EndOfInput&) {
      // DOS's idle call looked for a key, and the scripted keys have all gone.
    }
  }
}

TEST_F(DosExtensions, OsintFileCallsStayInsideTheMappedDrive) {
  const std::filesystem::path outside = drive_.parent_path() / "ESCAPED.TXT";
  // A file left by an earlier run would make the last check fail wrongly.
  std::filesystem::remove(outside);
  // BASIC ends the string at &900 with a carriage return, but DOS wants a zero. LEN finds the
  // return's place and the poke overwrites it.
  Run("$&900 = \"..\\..\\ESCAPED.TXT\": ?(&900 + LEN $&900) = 0");
  // Function 3Ch creates the file named at DS:DX. OSINT passes the workspace's segment in DS, so
  // the workspace offset &900 is enough.
  Run("A% = &3C00: C% = 0: D% = &900: OSINT &21");
  EXPECT_EQ(Value("F% AND 1"), "0");
  // The create call returned the handle in AX; it moves to BX for function 3Eh, which closes the
  // file.
  Run("B% = A%: A% = &3E00: OSINT &21");
  // The ".." steps above the root are absorbed, so the file lands in the root of the drive.
  EXPECT_TRUE(std::filesystem::exists(drive_ / "ESCAPED.TXT"));
  EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(DosExtensions, ShellWithoutComspec) {
  EXPECT_EQ(Run("SHELL"), "\r\nNo COMSPEC variable in Environment\r\n");
  EXPECT_EQ(Value("ERR"), "255");
  // An environment overwritten so that it never ends is not searched for ever.
  in().ws.SetWord(0x002C, 0x9000);
  for (uint32_t i = 0; i < 0x10000; ++i) pc().machine().memory().Write8(0x90000 + i, 'A');
  EXPECT_EQ(Run("SHELL"), "\r\nNo COMSPEC variable in Environment\r\n");
}

struct ShellCase {
  std::string comspec;
  std::string line;
  std::string output;
};

class ShellOnAPipe : public StatementTest, public ::testing::WithParamInterface<ShellCase> {
 protected:
  void Configure(pc::VirtualPcOptions& o) override {
    o.console = pc::VirtualPcOptions::Console::kPipe;
    // Input is empty from the start, so neither the interpreter nor a child can wait for a key.
    o.input_fd = input_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    o.output_fd = output_ = open((drive_ / "OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    o.environment = {"PATH=/bin", "COMSPEC=" + GetParam().comspec};
  }
  void TearDown() override {
    // The base tears down first, while the descriptors handed to the PC are still open.
    StatementTest::TearDown();
    close(input_);
    close(output_);
  }
  int input_ = -1, output_ = -1;
};

TEST_P(ShellOnAPipe, RunsTheCommandProcessorOrFails) {
  Run(GetParam().line);
  pc().Flush();
  EXPECT_EQ(File("OUT.TXT"), GetParam().output);
}

// /bin/true prints nothing and ends at once, so the lone "back" shows that the statement after
// SHELL runs in the same line.
INSTANTIATE_TEST_SUITE_P(
    Comspecs, ShellOnAPipe,
    ::testing::Values(ShellCase{"/nonexistent/command", "SHELL", "\r\nSHELL failed\r\n"},
                      ShellCase{"/" + std::string(80, 'c'), "SHELL", "\r\nSHELL failed\r\n"},  // past its buffer
                      ShellCase{"/bin/true", "SHELL:PRINT \"back\"", "back\r\n"}));


// Load-and-execute on a console that can run a child: it runs the command
// processor and nothing else, and never with a command line.
class ChildOnAPipe : public StatementTest {
 protected:
  virtual std::string Comspec() { return "/bin/sh"; }
  void Configure(pc::VirtualPcOptions& o) override {
    // Named after the drive but beside it, so each drive has its own trace file. Its existence
    // after a test means a host program ran with a command.
    outside_ = drive_.parent_path() / (drive_.filename().string() + "-OUTSIDE");
    std::filesystem::remove(outside_);
    // A host program inside the drive that would leave a trace outside it.
    std::ofstream(drive_ / "RUN.SH") << "#!/bin/sh\n: > " << outside_.string() << "\n";
    // Executable for its owner, so that a refusal cannot be put down to the file's mode.
    std::filesystem::permissions(drive_ / "RUN.SH", std::filesystem::perms::owner_all);
    o.console = pc::VirtualPcOptions::Console::kPipe;
    o.input_fd = input_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    o.output_fd = output_ = open((drive_ / "OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    o.environment = {"PATH=/bin", "COMSPEC=" + Comspec()};
  }
  void TearDown() override {
    StatementTest::TearDown();
    std::filesystem::remove(outside_);
    close(input_);
    close(output_);
  }
  // Resident integers take four bytes each, starting with @%: A% is at 4, F% at 24. The word read
  // is the low half, the part that OSINT fills from a register.
  uint16_t Resident(char name) { return in().ws.Word(uint16_t(ws::kResidentIntegers + 4 * (name - '@'))); }

  std::filesystem::path outside_;
  int input_ = -1, output_ = -1;
};

// SHELL takes COMSPEC from the DOS environment; one rewritten there names no
// program that can run.
TEST_F(ChildOnAPipe, ShellOfARewrittenComspecFails) {
  // The first zero ends the string and the second, an empty string, ends the environment.
  const std::string environment = "COMSPEC=" + (drive_ / "RUN.SH").string() + std::string(2, '\0');
  for (size_t i = 0; i < environment.size(); ++i) pc().machine().memory().Write8(0x9000, uint16_t(i), environment[i]);
  in().ws.SetWord(0x002C, 0x9000);
  Run("SHELL");
  pc().Flush();
  EXPECT_EQ(File("OUT.TXT"), "\r\nSHELL failed\r\n");
  EXPECT_FALSE(std::filesystem::exists(outside_));
}

struct ExecCase {
  std::string comspec;
  std::string name;
  std::string tail;          // "OUTSIDE" stands for a path outside the drive
  // The codes used are DOS's own: 2 file not found, 3 path not found, 5 access denied.
  uint16_t error;            // 0: it ran
  uint16_t return_code = 0;  // what 4Dh reports after it ran
};
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.comspec << " runs " << c.name << " [" << c.tail << "]"; }

class ExecThroughOsint : public ChildOnAPipe, public ::testing::WithParamInterface<ExecCase> {
 protected:
  std::string Comspec() override { return GetParam().comspec; }
  // The name in the workspace at &900; the parameter block at 0000:0600
  // (OSINT's ES is 0) with the tail after it.
  void Exec(std::string name, std::string tail) {
    const size_t at = tail.find("OUTSIDE");
    if (at != std::string::npos) tail.replace(at, 7, outside_.string());
    pc::Memory& m = pc().machine().memory();
    // The loop runs one past the name to write the zero that ends it for DOS.
    for (size_t i = 0; i <= name.size(); ++i) in().ws.SetByte(uint16_t(0x900 + i), i < name.size() ? name[i] : 0);
    // Parameter block for function 4Bh: environment segment 0 hands the child its parent's
    // environment, and the next two words point to the command tail at 0000:0680.
    m.Write16(0, 0x600, 0);
    m.Write16(0, 0x602, 0x680);
    m.Write16(0, 0x604, 0);
    // The tail starts with its length, which does not count the closing carriage return.
    m.Write8(0, 0x680, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) m.Write8(0, uint16_t(0x681 + i), uint8_t(tail[i]));
    m.Write8(0, uint16_t(0x681 + tail.size()), 0x0D);
    Run("A% = &4B00: B% = &600: D% = &900: OSINT &21");
  }
};

TEST_P(ExecThroughOsint, RunsOnlyTheCommandProcessor) {
  const ExecCase& c = GetParam();
  Exec(c.name, c.tail);
  // Carry, bit 0 of F%, tells failure from success; on failure AX, and so A%, holds the error
  // code.
  EXPECT_EQ(Resident('F') & 1, c.error ? 1 : 0);
  if (c.error) {
    EXPECT_EQ(Resident('A'), c.error);
  } else {
    // Function 4Dh is asked only after a successful run, since it reports on the last child that
    // ended.
    Run("A% = &4D00: OSINT &21");
    EXPECT_EQ(Resident('A'), c.return_code);
  }
  EXPECT_FALSE(std::filesystem::exists(outside_));
}

// A tail of blanks counts as none and the shell runs, while any other text is refused with 5.
// /bin/sh reads the empty input and ends with 0; /bin/false supplies a return code other than 0.
INSTANTIATE_TEST_SUITE_P(
    Programs, ExecThroughOsint,
    ::testing::Values(
        // Other names are DOS paths inside the drive, found or not as any file.
        ExecCase{"/bin/sh", "/usr/bin/touch", " OUTSIDE", 3},
        ExecCase{"/bin/sh", "..\\..\\..\\..\\..\\usr\\bin\\touch", " OUTSIDE", 3},
        ExecCase{"/bin/sh", "C:/usr/bin/touch", " OUTSIDE", 3},
        ExecCase{"/bin/sh", "/BIN/SH", "", 3},
        ExecCase{"/bin/sh", "NOPE.COM", "", 2},
        ExecCase{"/bin/sh", "run.sh", "", 5},  // there, but no program this PC runs
        ExecCase{"sh", "sh", "", 2},           // a command processor is a host path
        // The command processor itself, without a command line.
        ExecCase{"/bin/sh", "/bin/sh", " -c >OUTSIDE", 5},
        ExecCase{"/bin/sh", "/bin/sh", "OUTSIDE", 5},
        ExecCase{"/bin/sh", "/bin/sh", "", 0},
        ExecCase{"/bin/sh", "/bin/sh", " \t ", 0},
        ExecCase{"/bin/false", "/bin/false", "", 0, 1},
        ExecCase{"/nonexistent/sh", "/nonexistent/sh", "", 2}));

}  // namespace
}  // namespace lum::testing
