#pragma once
// The instruction set of compiled text. A unit is the run of instructions
// made for the statement loop entered at one position; it goes on until the
// text leaves the compiler's sight (a statement handed to its handler, the
// end of a line), where the next unit is found by position.
//
// A unit in memory: two header cells, the instructions, then the slots its
// instructions refer to (c: the slot's cell index from the header). What an
// instruction does is what the general path does at that point of the text,
// in the same order, with the same bytes written where a program can see
// them (StatementPosition, operands parked below the stack top, the string
// accumulator) and the same errors. Operands: a (8 bits), b (16), c (32).
#include <cstdint>

namespace lum::vm {

// X(name): every instruction, in the order of the dispatch loop's table.
#define LUM_VM_INSTRUCTIONS(X)                                                                                  \
  /* --- statements --------------------------------------------------------------------------------------- */ \
  /* The loop entered at b: StatementPosition := b, the poll point. c: the depth the statement nests its     */ \
  /* factors to (0: none); at a depth the evaluator would refuse on the way, the statement goes to its       */ \
  /* handler.                                                                                                */ \
  X(kStatement)                                                                                                 \
  /* Before the statement at b, after one whose instructions may have written the text (LeavesTextAlone):    */ \
  /* a unit made for text that has since changed is left here for one made afresh at b.                      */ \
  X(kTextCheck)                                                                                                 \
  X(kLineEnd)        /* LineStart at b (TRACE; the end marker ends the program); link slot c                 */ \
  X(kHandOff)        /* the statement of token a, its handler entered at b; on wherever it leaves it         */ \
  X(kHandOffThen)    /* the same, and on with the next instruction when it leaves the position at c         */ \
  X(kAssign)         /* an assignment at b, by its handler                                                   */ \
  X(kOther)          /* ELSE, "*" or the extension prefix (byte a) at b                                      */ \
  X(kFunctionReturn) /* "=": the function's return, its expression at b (its unit through line slot c); the   */ \
                     /* loop is left                                                                          */ \
  X(kJumpIfZero)     /* to instruction c of the unit (from its first) when the accumulator is zero           */ \
  X(kGotoLine)       /* line b entered from its start (TRACE, "No such line"), through line slot c           */ \
  X(kGotoComputed)   /* the same for the line numbered the accumulator's low 16 bits                         */ \
  X(kPushGosub)      /* a GosubFrame returning to b                                                          */ \
  X(kPushFor)        /* a ForFrame for the target: limit in register a, step in register b (kNoRegister: 1), */ \
                     /* the loop at c                                                                        */ \
  X(kNext)           /* NEXT alone: the loop on top stepped; round again through link slot c, or on          */ \
  X(kFindLoop)       /* NEXT's variable of slot c: the loop on top must be a FOR; inner loops of other       */ \
                     /* variables are discarded ("Can't match FOR" when none is left or no such variable)   */ \
  X(kReturn)         /* RETURN at b: the GosubFrame on top taken off, on at its position through line slot c */ \
  X(kEnd)                                                                                                       \
  X(kDataItem)       /* READ: the next DATA item's position into register b                                  */ \
  X(kReadItem)       /* ... read into the target, the DATA pointer after it; the target ends at c           */ \
  X(kRestore)        /* RESTORE alone: the first DATA line from PAGE, through line slot c                    */ \
  /* Frames of the structured statements and calls (their bodies in vm/flow_steps.h): each on at the          */ \
  /* position its frame gives, the unit there found through line slot c.                                      */ \
  X(kEndproc)        /* ENDPROC: the saved variables back, the ProcFrame popped                              */ \
  X(kEndwhile)       /* ENDWHILE: the WhileFrame popped, on at its WHILE                                     */ \
  X(kPushRepeat)     /* REPEAT: a RepeatFrame for the loop at b                                              */ \
  X(kUntilCheck)     /* UNTIL: "No REPEAT" unless a RepeatFrame is on top                                    */ \
  X(kUntil)          /* ... the accumulator nonzero ends the loop, else round again                          */ \
  X(kWhile)          /* WHILE whose condition ends at b, its prefix a bytes before: the accumulator nonzero */ \
                     /* pushes a WhileFrame, else on after the matching ENDWHILE                             */ \
  X(kReturnValue)    /* "=": the function's result in the accumulator (a string when a is 1); the loop left */ \
  X(kLocalCheck)     /* LOCAL: "Not LOCAL" unless a call's frame or a saved variable is on top               */ \
  X(kLocalSave)      /* the place's value saved on the stack                                                 */ \
  X(kLocalClear)     /* the place cleared: 0, or the empty string; the target ends at c's low half, the list */ \
                     /* at its high half                                                                     */ \
  /* A PROC or FN call written down (vm/calls.h), its site at slot c (vm/call_site.h), its frame's address  */ \
  /* in register a from kCallEnter to its body.                                                              */ \
  X(kCallEnter)      /* the frame, the definition, the formals saved; a call the general way goes on b     */ \
                     /* instructions on (an FN's, returned), or in its body (a PROC's)                       */ \
  X(kPushActual)     /* actual a, just evaluated (a string when b is 1), pushed for its formal               */ \
  X(kProcBody)       /* the actuals assigned, on in the body                                                 */ \
  X(kFnBody)         /* the actuals assigned, the body run; its result into the accumulator                  */ \
  /* ON ... GOTO / GOSUB (a GOSUB when a is 1) to the accumulator's target of b in the list at slot c          */ \
  /* (vm/call_site.h's OnList), each target's line through a line slot after it                              */ \
  X(kOn)                                                                                                        \
  X(kYield)          /* back to the compiler that ran this one instruction                                   */ \
  X(kExpressionEnd)  /* an expression's end at b: its value (a string when a is 1) into the result           */ \
                     /* registers                                                                            */ \
  /* --- values into the accumulator --------------------------------------------------------------------- */ \
  X(kConstant)       /* the number with mantissa c, exponent a                                               */ \
  X(kResident)       /* the integer at b (@%, A%-Z%)                                                         */ \
  X(kScalar)         /* the numeric variable of slot c (a: its TypeCode)                                     */ \
  X(kStringScalar)   /* the string variable of slot c, into the StringAccumulator                            */ \
  X(kStringLiteral)  /* the c bytes of text from b ("" for one quote when a is 1)                            */ \
  X(kFixedWord)      /* the word at b, zero-extended (PAGE, TOP, LOMEM, ...)                                 */ \
  X(kFixedByte)      /* the byte at b (COUNT, ERR)                                                           */ \
  X(kFreeRoom)       /* FREE: the stack top less VARTOP                                                      */ \
  X(kSegment)        /* SEG                                                                                  */ \
  X(kClock)          /* TIME                                                                                 */ \
  X(kRandom)         /* RND, and RND(n) of the accumulator when a is 1                                       */ \
  /* A built-in function by its handler: token a (kCallExtension: the byte after the prefix), entered at b;    */ \
  /* c: the depth its factor nests at (low 15 bits), a string result expected (bit 15), and where the text   */ \
  /* goes on after it (high 16 bits). A unit made for text that has changed meanwhile, a function left         */ \
  /* elsewhere (a poked return) or of the other kind goes on from there as the text is now.                  */ \
  X(kCall)                                                                                                      \
  X(kCallExtension)                                                                                             \
  /* --- operators ---------------------------------------------------------------------------------------- */ \
  X(kPark)           /* the accumulator and operator a parked below the stack top                            */ \
  X(kBinary)         /* the parked operand, operator a, the accumulator                                      */ \
  X(kParkConstant)   /* kPark, kConstant (c, exponent b), kBinary in one                                     */ \
  X(kParkScalar)     /* kPark, kScalar (slot c, TypeCode b), kBinary in one                                  */ \
  X(kNegate)                                                                                                    \
  X(kKernel)         /* maths function c of the accumulator                                                  */ \
  X(kNot)                                                                                                       \
  X(kToInteger)      /* a real truncated ("Too big" past 32 bits)                                            */ \
  X(kRoomCheck)      /* the room rule where a factor begins                                                  */ \
  X(kDepthCheck)     /* the depth rule where a factor c deep begins (streamed text only: kept units check   */ \
                     /* the deepest before they run)                                                         */ \
  /* --- strings ------------------------------------------------------------------------------------------- */ \
  X(kPushConcat)     /* the left string of "+" onto the stack, its length into register b                    */ \
  X(kConcat)         /* ... joined with the accumulator                                                      */ \
  X(kPushCompare)    /* the left string of relation a onto the stack, its length into register b             */ \
  X(kCompareStrings) /* ... compared with the accumulator                                                    */ \
  X(kLength)         /* LEN: the accumulator's length                                                        */ \
  X(kAsc)                                                                                                       \
  X(kChr)            /* the accumulator's low byte as a one-character string                                 */ \
  X(kStr)            /* STR$ of the accumulator (a: 1 for STR$~)                                             */ \
  X(kVal)                                                                                                       \
  X(kPushString)     /* a string argument onto the stack                                                     */ \
  X(kCut)            /* LEFT$ (a 0), RIGHT$ (a 1), MID$ (a 2, a 3 with its count) of the popped string;      */ \
                     /* MID$'s start in register b; c: 0 when no ")" follows                                 */ \
  X(kRepeat)         /* STRING$(: the count in register b, the accumulator's string                          */ \
  X(kSaveCount)      /* the accumulator as an integer into register b                                        */ \
  X(kSaveNumber)     /* the accumulator into register b                                                      */ \
  X(kInstr)          /* INSTR(: when a is 1, its start in register b and the pattern's length in register c  */ \
  X(kPopPattern)     /* INSTR('s pattern back from the stack, its length into register b                     */ \
  /* --- places --------------------------------------------------------------------------------------------- */ \
  X(kPlaceResident)  /* the place is the integer at b                                                        */ \
  X(kPlaceScalar)    /* the place is slot c's variable, made if missing (a 1: "No such variable" instead)    */ \
  X(kArrayStart)     /* slot c's array into register a (a missing array is "No such variable")               */ \
  X(kArrayTarget)    /* the same for an assignment (a missing array is "Array")                              */ \
  X(kSubscriptNext)  /* before subscript b of register a's array: it has one                                 */ \
  X(kSubscript)      /* subscript b of register a's array is the accumulator                                 */ \
  X(kArrayEnd)       /* after register a's b subscripts; c: 1 when ")" follows                               */ \
  X(kLoadElement)    /* register a's element into the accumulator                                            */ \
  X(kElementPlace)   /* the place is register a's element                                                    */ \
  /* kSubscript (b), kArrayEnd (b + 1 subscripts, ")" follows) and kLoadElement or kElementPlace in one        */ \
  X(kLastSubscriptLoad)                                                                                         \
  X(kLastSubscriptPlace)                                                                                        \
  X(kIndirection)    /* the place is at the accumulator's low 16 bits, TypeCode a                            */ \
  X(kSuffixBase)     /* the place's value as an integer into register b                                      */ \
  X(kSuffixPlace)    /* the place is register b's value plus the accumulator, TypeCode a                     */ \
  X(kLoadPlace)      /* the place's value into the accumulator or the StringAccumulator                      */ \
  X(kHoldTarget)     /* the place is the target the statement stores into                                    */ \
  X(kTargetScalar)   /* kPlaceScalar (a variable made if missing) and kHoldTarget in one                     */ \
  /* --- stores into the target -------------------------------------------------------------------------- */ \
  X(kStoreNumber)                                                                                               \
  X(kStoreString)                                                                                               \
  X(kStoreScalar)    /* the target is a variable's or an element's own place: stored as StoreNumber would    */ \
  /* --- errors ------------------------------------------------------------------------------------------ */ \
  X(kRaise)          /* error a                                                                              */

enum class Op : uint8_t {
#define LUM_VM_ENUM(name) name,
  LUM_VM_INSTRUCTIONS(LUM_VM_ENUM)
#undef LUM_VM_ENUM
};

// Whether an instruction's c field names a slot of its unit.
constexpr bool RefersToSlot(Op op) {
  return op == Op::kScalar || op == Op::kStringScalar || op == Op::kPlaceScalar || op == Op::kTargetScalar ||
         op == Op::kArrayStart || op == Op::kArrayTarget || op == Op::kGotoLine || op == Op::kGotoComputed ||
         op == Op::kLineEnd || op == Op::kNext || op == Op::kParkScalar || op == Op::kFindLoop ||
         op == Op::kReturn || op == Op::kRestore || op == Op::kEndproc || op == Op::kEndwhile || op == Op::kUntil ||
         op == Op::kWhile || op == Op::kCallEnter || op == Op::kPushActual || op == Op::kProcBody || op == Op::kFnBody ||
         op == Op::kOn || op == Op::kFunctionReturn;
}

// Whether an instruction cannot change the program text while the workspace
// is steady: it writes nothing, or only the fixed fields, the stack, the
// string accumulator, a variable's own value or a new record; or it is a
// call that looks at the text generation itself before its unit goes on.
// A unit is sound when it is entered; after any other instruction the
// next statement is preceded by kTextCheck. An instruction not named here
// is taken to write anywhere.
constexpr bool LeavesTextAlone(Op op) {
  switch (op) {
    case Op::kStatement: case Op::kTextCheck: case Op::kLineEnd: case Op::kJumpIfZero: case Op::kGotoLine:
    case Op::kGotoComputed: case Op::kPushGosub: case Op::kPushFor: case Op::kFindLoop: case Op::kReturn:
    case Op::kDataItem: case Op::kRestore:
    case Op::kConstant: case Op::kResident: case Op::kScalar: case Op::kStringScalar: case Op::kStringLiteral:
    case Op::kFixedWord: case Op::kFixedByte: case Op::kFreeRoom: case Op::kSegment: case Op::kClock:
    case Op::kRandom: case Op::kCall: case Op::kCallExtension:
    case Op::kPark: case Op::kBinary: case Op::kParkConstant: case Op::kParkScalar: case Op::kNegate:
    case Op::kKernel: case Op::kNot: case Op::kToInteger: case Op::kRoomCheck: case Op::kDepthCheck:
    case Op::kPushConcat: case Op::kConcat: case Op::kPushCompare: case Op::kCompareStrings: case Op::kLength:
    case Op::kAsc: case Op::kChr: case Op::kStr: case Op::kVal: case Op::kPushString: case Op::kCut:
    case Op::kRepeat: case Op::kSaveCount: case Op::kSaveNumber: case Op::kInstr: case Op::kPopPattern:
    case Op::kPlaceResident: case Op::kPlaceScalar: case Op::kArrayStart: case Op::kArrayTarget:
    case Op::kSubscriptNext: case Op::kSubscript: case Op::kArrayEnd: case Op::kLoadElement:
    case Op::kElementPlace: case Op::kLastSubscriptLoad: case Op::kLastSubscriptPlace: case Op::kIndirection: case Op::kSuffixBase: case Op::kSuffixPlace:
    case Op::kLoadPlace: case Op::kHoldTarget: case Op::kTargetScalar: case Op::kStoreScalar: case Op::kRaise:
    // The frames of the structured statements; a call looks at the text
    // generation itself before its unit goes on.
    case Op::kEndwhile: case Op::kPushRepeat: case Op::kUntilCheck: case Op::kUntil: case Op::kWhile:
    case Op::kLocalCheck: case Op::kLocalSave: case Op::kCallEnter: case Op::kPushActual: case Op::kProcBody:
    case Op::kFnBody:
      return true;
    default:
      return false;
  }
}

struct Instruction {
  Op op;
  uint8_t a;
  uint16_t b;
  uint32_t c;
};
static_assert(sizeof(Instruction) == 8);

// Which generation a unit was made under.
enum class Region : uint8_t { kNone, kText, kImmediate };

// The first cells of every unit: what each of its statements checks it
// against, and what a replay of it needs.
struct UnitHeader {
  const uint32_t* counter;  // the region's generation counter (kOneUseCounter: no generation vouched)
  uint32_t generation;      // the count when it was made
  uint16_t depth;           // an expression's: how deep its factors nest
  Region region;            // kNone: made for one use
  uint8_t entry;            // an expression's: the evaluator's entry it was made for
  uint16_t start;           // the text it was made from: its position,
  uint16_t read;            // its length,
  uint16_t text;            // and the cell its copy starts at
  uint16_t unused;
};
constexpr unsigned kHeaderCells = 3;

// The counter of units made for one use: it never moves.
inline constexpr uint32_t kOneUseCounter = 0;
static_assert(sizeof(UnitHeader) == kHeaderCells * sizeof(Instruction));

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

// Where control goes to a position of the program: the line a jump to a
// number enters, or the unit for the text at a position (a line's after
// kLineEnd, a loop's after kNext), found once per text generation.
struct LineSlot {
  uint32_t generation;  // the text generation it was found in; 0: not yet
  uint16_t line;        // the line's length byte, or the position
  uint16_t number;      // the number it was found for
  const Instruction* unit;  // the unit for its text, once one is kept
};
static_assert(sizeof(LineSlot) == 2 * sizeof(Instruction));

// The most a kept statement nests its factors (deeper ones go to their
// handlers): so deep in factors, the dispatch loop checks every statement.
constexpr uint32_t kMostStatementDepth = 4096;

// The registers one statement's instructions may use.
constexpr unsigned kRegisters = 32;
constexpr uint16_t kNoRegister = 0xFFFF;

}  // namespace lum::vm
