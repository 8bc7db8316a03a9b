// Machine code placed in the code segment's free area and entered by CALL,
// USR and OSINT, on a whole virtual PC: what it prints reaches DOS display
// output, what it does to variables BASIC sees. Each routine is written out
// as its bytes beside the instructions they assemble from.
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "interpreter/core/code_image.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

class MachineCode : public StatementTest {
 protected:
  void Place(uint16_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) pc_->machine().memory().Write8(in_->code_segment, offset++, b);
  }
  void Store(std::string_view numbered_line) {
    const size_t space = numbered_line.find(' ');
    const auto number = uint16_t(std::stoi(std::string(numbered_line.substr(0, space))));
    const std::string_view text = numbered_line.substr(space + 1);
    std::memcpy(in_->ws.At(ws::kInputBuffer), text.data(), text.size());
    in_->ws.SetByte(uint16_t(ws::kInputBuffer + text.size()), 0x0D);
    const uint16_t end = Tokenise(in_->ws, ws::kInputBuffer, ws::kLineBuffer, true);
    StoreLine(*in_, number, std::span<const uint8_t>(in_->ws.At(ws::kLineBuffer), end - ws::kLineBuffer));
  }
  // "Invalid opcode at SSSS:OOOO" with the code segment's number.
  std::string At(const char* what, uint16_t offset) {
    char text[64];
    std::snprintf(text, sizeof text, "\r\n%s at %04X:%04X\r\n", what, in_->code_segment, offset);
    return text;
  }
};

constexpr uint16_t kRoutine = code::kFreeCodeStart;

TEST_F(MachineCode, UsrReturnsBxAndTheWordAt0100) {
  Place(kRoutine, {0x01, 0xD8,        // add ax, bx
                   0xA3, 0x00, 0x01,  // mov [0100h], ax
                   0x89, 0xCB,        // mov bx, cx
                   0xC3});            // ret
  Run("A%=&11200:B%=34:C%=5");
  EXPECT_EQ(Value("USR(&4000)"), std::to_string(5 * 65536 + 0x1200 + 34));
}

TEST_F(MachineCode, TheRoutineGetsTheSegmentsStackFlagsAndParameterBlockOfTheContract) {
  Place(kRoutine, {0x8C, 0x1E, 0x00, 0x09,  // mov [0900h], ds
                   0x8C, 0x06, 0x02, 0x09,  // mov [0902h], es
                   0x8C, 0x16, 0x04, 0x09,  // mov [0904h], ss
                   0x89, 0x26, 0x06, 0x09,  // mov [0906h], sp
                   0x9C,                    // pushf
                   0x8F, 0x06, 0x08, 0x09,  // pop word [0908h]
                   0x89, 0x3E, 0x0A, 0x09,  // mov [090Ah], di
                   0x89, 0xE5,              // mov bp, sp
                   0x8B, 0x46, 0x00,        // mov ax, [bp]
                   0xA3, 0x0C, 0x09,        // mov [090Ch], ax
                   0xC3});                  // ret
  Run("F%=&C1:CALL &4000");
  const std::string seg = std::to_string(pc_->psp_segment());
  for (const char* word : {"&900", "&902", "&904"}) EXPECT_EQ(Value(std::string("WEEK SEG,") + word), seg);
  // Below the ProgramStack's top (HIMEM, with nothing on it), the return
  // address to the trap byte pushed.
  EXPECT_EQ(Value("~WEEK SEG,&906"), "FEFE");
  EXPECT_EQ(Value("~WEEK SEG,&90C"), "18");
  EXPECT_EQ(Value("~(WEEK SEG,&908) AND &FF"), "C3");  // F%'s byte; bit 1 is always set
  EXPECT_EQ(Value("~WEEK SEG,&90A"), "300");
}

TEST_F(MachineCode, CallChangesAVariableThroughTheParameterBlock) {
  // CALL &4000, X%, Y%: X% = X% + Y% (low words) when both are integers.
  Place(kRoutine, {0x80, 0x3D, 0x02,        // cmp byte [di], 2
                   0x75, 0x16,              // jne done
                   0x80, 0x7D, 0x01, 0x04,  // cmp byte [di+1], 4
                   0x75, 0x10,              // jne done
                   0x80, 0x7D, 0x04, 0x04,  // cmp byte [di+4], 4
                   0x75, 0x0A,              // jne done
                   0x8B, 0x75, 0x02,        // mov si, [di+2]
                   0x8B, 0x5D, 0x05,        // mov bx, [di+5]
                   0x8B, 0x07,              // mov ax, [bx]
                   0x01, 0x04,              // add [si], ax
                   0xC3});                  // done: ret
  Run("X%=40:Y%=2:CALL &4000,X%,Y%");
  EXPECT_EQ(Value("X%"), "42");
  Run("Z=1:CALL &4000,X%,Z");
  EXPECT_EQ(Value("X%"), "42");  // a real: left alone
}

TEST_F(MachineCode, ARoutinePrintsThroughDos) {
  Place(kRoutine, {0xB4, 0x02,        // mov ah, 2
                   0xB2, 0x48,        // mov dl, 'H'
                   0xCD, 0x21,        // int 21h
                   0xB2, 0x69,        // mov dl, 'i'
                   0xCD, 0x21,        // int 21h
                   0xC3});
  EXPECT_EQ(Run("CALL &4000:PRINT \"!\""), "Hi!\r\n");
}

TEST_F(MachineCode, ARoutineCallsTheEntryTablesAndTheirErrorsComeOut) {
  Place(kRoutine, {0xBB, 0x00, 0x09,  // mov bx, 0900h
                   0xE8, 0x09, 0xC1,  // call 010Fh: print the text at BX
                   0xB0, 0x12,        // mov al, 18
                   0x84, 0xE4,        // test ah, ah
                   0x74, 0x03,        // jz done
                   0xE8, 0xFA, 0xC0,  // call 0109h: raise error AL
                   0xC3});            // done: ret
  Run("$&900=\"from the table\"+CHR$0");
  EXPECT_EQ(Run("A%=0:CALL &4000:PRINT"), "from the table\r\n");
  EXPECT_EQ(Run("A%=&100:CALL &4000:PRINT \"not reached\""), "from the table\r\nDivision by zero\r\n");
  EXPECT_EQ(Value("ERR"), "18");
}

TEST_F(MachineCode, OsintThroughAHookThatChainsToTheVectorItReplaced) {
  // The old vector at 4000h, a count of AH=30h calls at 4004h, the hook at 4006h.
  Place(kRoutine + 6, {0x80, 0xFC, 0x30,               // cmp ah, 30h
                       0x75, 0x05,                     // jne chain
                       0x2E, 0xFF, 0x06, 0x04, 0x40,   // inc word [cs:4004h]
                       0x2E, 0xFF, 0x2E, 0x00, 0x40});  // chain: jmp far [cs:4000h]
  Run("S%=SEG+&1000:DOKE S%,&4000,DEEK 0,&84:WOKE S%,&4004,0:DOKE 0,&84,S%*&10000+&4006");
  const std::string version = Run("A%=&3000:OSINT &21:PRINT A% AND &FF;\" \";WEEK S%,&4004");
  Run("DOKE 0,&84,DEEK S%,&4000");
  EXPECT_EQ(version, "         5 1\r\n");
  // Printing went through the hook too, but only AH=30h counts.
  EXPECT_EQ(Value("WEEK S%,&4004"), "1");
}

// A tick while a routine waits in HLT runs the program's tick hook: code
// entered inside code, on the stack of the code it interrupts, which then
// goes on with its registers as they were.
TEST_F(MachineCode, TicksReachAHookWhileARoutineWaits) {
  Place(kRoutine + 0x20, {0x2E, 0xFF, 0x06, 0x04, 0x40,   // inc word [cs:4004h]
                          0x2E, 0xFF, 0x2E, 0x00, 0x40});  // jmp far [cs:4000h]
  Place(kRoutine + 0x40, {0xB9, 0x03, 0x00,  // mov cx, 3
                          0xFB,              // again: sti
                          0xF4,              // hlt
                          0xE2, 0xFC,        // loop again
                          0xC3});            // ret
  Run("S%=SEG+&1000:DOKE S%,&4000,DEEK 0,&70:WOKE S%,&4004,0:DOKE 0,&70,S%*&10000+&4020");
  Run("CALL &4040");
  const std::string ticks = Value("WEEK S%,&4004");
  Run("DOKE 0,&70,DEEK S%,&4000");
  EXPECT_EQ(ticks, "3");
}

TEST_F(MachineCode, AKeyboardHookSeesEveryKeyEventAndChains) {
  Place(kRoutine + 0x20, {0x2E, 0xFF, 0x06, 0x04, 0x40,   // inc word [cs:4004h]
                          0x2E, 0xFF, 0x2E, 0x00, 0x40});  // jmp far [cs:4000h]
  Run("S%=SEG+&1000:DOKE S%,&4000,DEEK 0,&24:WOKE S%,&4004,0:DOKE 0,&24,S%*&10000+&4020");
  TypeText("k");
  Run("K$=GET$:DOKE 0,&24,DEEK S%,&4000");
  EXPECT_EQ(Value("K$"), "k");
  EXPECT_EQ(Value("WEEK S%,&4004"), "2");  // the key's make and break codes
}

// What machine code writes into the program reaches the write funnel, so
// nothing kept of the text outlives it.
TEST_F(MachineCode, CodeThatRewritesTheProgramIsSeen) {
  Place(kRoutine, {0x88, 0x07,  // mov [bx], al
                   0xC3});      // ret
  Store("10 X=3*1+4:PRINT X");
  EXPECT_EQ(Run("RUN"), "         7\r\n");
  Run("B%=PAGE:REPEAT B%=B%+1:UNTIL ?B%=ASC\"1\"");
  EXPECT_EQ(Run("A%=ASC\"2\":CALL &4000:RUN"), "        10\r\n");
}

TEST_F(MachineCode, FaultsAreErrorsThatNameWhere) {
  Place(kRoutine, {0x90, 0x0F, 0x0B});  // nop; ud2
  EXPECT_EQ(Run("CALL &4000"), At("Invalid opcode", kRoutine + 1));
  EXPECT_EQ(Value("ERR"), "25");
  Place(kRoutine, {0xFA, 0xF4});  // cli; hlt
  EXPECT_EQ(Run("CALL &4000"), At("Halted", kRoutine + 1));
  Place(kRoutine, {0x31, 0xDB, 0xF7, 0xF3});  // xor bx, bx; div bx
  EXPECT_EQ(Run("CALL &4000"), At("Divide overflow", kRoutine + 2));
  EXPECT_EQ(Run("OSINT &99"), "\r\nNo handler for INT 99\r\n");
  // Trappable, and REPORT has the same text.
  Place(kRoutine, {0x0F, 0x0B});
  Store("10 ON ERROR REPORT:PRINT \" \";ERR:END");
  Store("20 CALL &4000");
  EXPECT_EQ(Run("RUN"), At("Invalid opcode", kRoutine).substr(2, 27) + " 25\r\n");
}

TEST_F(MachineCode, EscapeStopsARoutineThatNeverReturns) {
  Place(kRoutine, {0xEB, 0xFE});  // jmp $
  Type(0x1B, 0x01);               // Esc, pressed while it runs
  EXPECT_EQ(Run("CALL &4000:PRINT \"not reached\""), "\r\nEscape\r\n");
  // With interrupts off it still stops, a moment later.
  Place(kRoutine, {0xFA, 0xEB, 0xFE});  // cli; jmp $
  Type(0x1B, 0x01);
  EXPECT_EQ(Run("CALL &4000"), "\r\nEscape\r\n");
  EXPECT_EQ(Run("PRINT \"after\""), "after\r\n");
}

}  // namespace
}  // namespace lum::testing
