#pragma once
// The instruction set of compiled text. A unit is the run of instructions
// made for the statement loop entered at one position; it goes on until the
// text leaves the compiler's sight (a statement handed to its handler, the
// end of a line), where the next unit is found by position.
//
// A unit in memory: one header cell, the instructions, then the name slots
// its instructions refer to (by cell index from the header). Everything an
// instruction does is what the general path does at that point of the text,
// in the same order, with the same bytes written where a program can see
// them (StatementPosition, operands parked below the stack top, the string
// accumulator) and the same errors.
#include <cstdint>

namespace lum::vm {

enum class Op : uint8_t {
  // --- statements -----------------------------------------------------------
  // The loop entered at b: StatementPosition := b, the poll point (ticks,
  // keys, Escape). A unit kept for text that has since changed is left here
  // for one made afresh.
  kStatement,
  // The end of a line: LineStart at b, the next line's length byte (TRACE;
  // the end marker ends the program), then on at its text.
  kLineEnd,
  // The statement of token a, its handler entered at b; then on wherever it
  // leaves the position.
  kHandOff,
  // An assignment whose target starts at b, by its handler.
  kAssign,
  // ELSE, "*" or the extension prefix (byte a) at b.
  kOther,
  // "=": the function's return, its expression at b. The loop is left.
  kFunctionReturn,
  // The statement at b, compiled, would nest factors c deep beyond the
  // depth the evaluator allows at the depth it starts at now: its handler
  // (token a's, or the assignment's for 0) carries it out instead, and
  // reports where it stops.
  kDepthGuard,
  // The statement of token a by its handler, entered at b; when it leaves
  // the position at c (where it ends), on with the next instruction, else
  // on wherever it left it.
  kHandOffThen,
  // To instruction c of the unit (counted from its first) when the
  // accumulator is zero.
  kJumpIfZero,
  // Line b entered from its start (TRACE; "No such line"), through line
  // slot c.
  kGotoLine,
  // The same for the line whose number is the accumulator's low 16 bits.
  kGotoComputed,
  // A GosubFrame returning to b.
  kPushGosub,
  // A ForFrame for the place held as the target: the limit in register a,
  // the step in register b (1 when b is kNoRegister), the loop at c.
  kPushFor,
  kEnd,

  // --- values into the accumulator ---------------------------------------------
  kConstant,       // the number with mantissa c, exponent a
  kResident,       // the integer at b (@%, A%-Z%)
  kScalar,         // the numeric variable of slot c (a: its TypeCode)
  kStringScalar,   // the string variable of slot c, into the StringAccumulator
  kStringLiteral,  // the c bytes of text from b ("" for one quote when a is 1)
  kFixedWord,      // the word at b, zero-extended (PAGE, TOP, LOMEM, ...)
  kFixedByte,      // the byte at b (COUNT, ERR)
  kFreeRoom,       // FREE: the stack top less VARTOP
  kSegment,        // SEG
  kClock,          // TIME
  kRandom,         // RND, and RND(n) of the accumulator when a is 1

  // --- operators -------------------------------------------------------------
  kPark,        // the accumulator and operator a parked below the stack top
  kBinary,      // the parked operand, operator a, the accumulator
  kNegate,
  kKernel,      // maths function c of the accumulator
  kNot,
  kToInteger,   // a real truncated ("Too big" past 32 bits)
  kRoomCheck,   // the room rule where a factor begins

  // --- strings ---------------------------------------------------------------
  kPushConcat,     // the left string of "+" onto the stack
  kConcat,         // ... and joined with the accumulator
  kPushCompare,    // the left string of relation a onto the stack
  kCompareStrings, // ... compared with the accumulator
  kLength,         // LEN: the accumulator's length
  kAsc,
  kChr,            // the accumulator's low byte as a one-character string
  kStr,            // STR$ of the accumulator (a: 1 for STR$~)
  kVal,
  kPushString,     // a string argument onto the stack
  kCut,            // LEFT$ (a 0), RIGHT$ (a 1), MID$ (a 2, a 3 with its count): on the popped string
  kRepeat,         // STRING$(: the count in register b, the accumulator's string
  kSaveCount,      // the accumulator as an integer into register b
  kSaveNumber,     // the accumulator into register b
  kInstr,          // INSTR(: a 1 when a start was given (in register b)
  kPopPattern,     // INSTR('s pattern back from the stack, its length into register b

  // --- places ----------------------------------------------------------------
  kPlaceResident,  // the place is the integer at b
  kPlaceScalar,    // the place is slot c's variable, made if missing
  kArrayStart,     // slot c's array into register a; b: its subscripts in the text
                   // (a read: a missing array is "No such variable")
  kArrayTarget,    // the same for an assignment (a missing array is "Array")
  kSubscriptNext,  // before subscript b of register a's array: it has one
  kSubscript,      // subscript b of register a's array is the accumulator
  kArrayEnd,       // after register a's b subscripts; c: 1 when ")" follows
  kLoadElement,    // register a's element into the accumulator
  kElementPlace,   // the place is register a's element
  kIndirection,    // the place is at the accumulator's low 16 bits, TypeCode a
  kSuffixBase,     // the place's value as an integer into register b
  kSuffixPlace,    // the place is register b's value plus the accumulator, TypeCode a
  kLoadPlace,      // the place's value into the accumulator or the StringAccumulator
  kHoldTarget,     // the place is the target the statement stores into

  // --- stores into the target ----------------------------------------------------
  kStoreNumber,
  kStoreString,

  // --- errors ----------------------------------------------------------------
  kRaise,  // error a
};

struct Instruction {
  Op op;
  uint8_t a;
  uint16_t b;
  uint32_t c;
};
static_assert(sizeof(Instruction) == 8);

// Which generation a unit was made under.
enum class Region : uint8_t { kNone, kText, kImmediate };

// The first cell of every unit.
struct UnitHeader {
  uint32_t generation;  // as the region's generation was when it was made
  Region region;        // kNone: made for one use
  uint8_t unused[3];
};
static_assert(sizeof(UnitHeader) == sizeof(Instruction));

// A name an instruction refers to, found once per layout generation: two
// cells after the instructions.
struct NameSlot {
  uint32_t layout;  // the layout generation `place` was found in; 0: not yet
  uint16_t place;   // the variable's value, an array's header
  uint16_t name;    // the name's first character in the text
  uint16_t end;     // the position after the name (an array's "(")
  uint8_t type;     // the TypeCode its text gives
  uint8_t array;
  uint32_t unused;
};
static_assert(sizeof(NameSlot) == 2 * sizeof(Instruction));

// Where a jump to a line goes, found once per text generation: two cells
// after the instructions, as a name slot.
struct LineSlot {
  uint32_t generation;  // the text generation `line` was found in; 0: not yet
  uint16_t line;        // the line's length byte
  uint16_t number;      // the number it was found for
  const Instruction* unit;  // the unit for its text, once one is kept
};
static_assert(sizeof(LineSlot) == 2 * sizeof(Instruction));

// The registers one statement's instructions may use.
constexpr unsigned kRegisters = 64;
constexpr uint16_t kNoRegister = 0xFFFF;

}  // namespace lum::vm
