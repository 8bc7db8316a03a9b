#pragma once
// A PROC or FN call written down: the slots its instructions share. The
// compiler fills the first; the rest are found when the call is first made
// and kept while what they were found from holds.
//
//   slot 0  CallSite   what the text of the call says
//   slot 1  CallState  the definition found for it (text and layout
//                      generations, the record that keeps its position)
//   slot 2  LineSlot   the unit of the body
//   then    NameSlot   one per formal parameter (as many as the actuals),
//                      after the slots of the actuals' own expressions
#include <cstdint>

#include "interpreter/vm/instruction.h"

namespace lum::vm {

struct CallSite {
  uint16_t name;         // the name's first byte, just after the keyword
  uint16_t call_end;     // after the name: its "(" when the call has actuals
  uint16_t call_return;  // where the frame returns to: after the ")", or after the name and its blanks
  uint16_t end;          // FN: where the text goes on after the call (the blanks passed)
  uint16_t nesting;      // FN: how deep the call's factor nests in its expression
  uint16_t formals;      // cells from the site to the first formal's name slot
  uint8_t keyword;       // token::kProc or token::kFn
  uint8_t actuals;
  uint8_t string;        // FN: 1 when its name asks for a string
  uint8_t unused;
};
static_assert(sizeof(CallSite) == 2 * sizeof(Instruction));

struct CallState {
  uint32_t text;        // the text generation it was found in (0: found afresh for each call)
  uint32_t layout;      // the layout generation
  uint16_t record;      // the definition's record: where its position is kept
  uint16_t definition;  // that position, as it was found
  uint16_t body;        // where the body starts
  uint8_t compiled;     // 1: plain variables for formals, as many as the actuals
  uint8_t unused;
};
static_assert(sizeof(CallState) == 2 * sizeof(Instruction));

// Cells from the site's first cell.
constexpr unsigned kCallStateCell = 2, kCallBodyCell = 4;

// A formal that is a resident integer (A%-Z%, @%) is marked so in its
// NameSlot's array byte: its place is fixed, no chain holds it.
constexpr uint8_t kResidentFormal = 2;

// ON's list of targets: where the text goes on, then a LineSlot for each
// target, its line number written in by the compiler.
struct OnList {
  uint16_t after_keyword;  // just after GOTO or GOSUB: where the handler looks for the line's ELSE
  uint16_t statement_end;  // a GosubFrame's return position
  uint8_t unused[12];
};
static_assert(sizeof(OnList) == 2 * sizeof(Instruction));

}  // namespace lum::vm
