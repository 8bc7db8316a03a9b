// The dispatch loop: compiled units run from in.position. Per statement one
// store of StatementPosition and the poll point; everything else is what
// the unit's instructions say. Nothing is allocated here.
#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/console.h"
#include "interpreter/exec/assignment.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/vm/code_store.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {

using vm::Op;

// The machine's poll point (ticks, key events) runs every few statements: a
// key or a tick is still seen within microseconds, and the loop stays cheap.
constexpr uint8_t kStatementsPerPoll = 32;

// True when the machine was polled: its interrupt handlers may have written
// anything, the text of the statement among it.
inline bool PollPoint(Interpreter& in) {
  const uint8_t left = uint8_t(in.poll_countdown - 1);
  in.poll_countdown = left;
  bool polled = false;
  if (left == 0) [[unlikely]] {
    in.poll_countdown = kStatementsPerPoll;
    in.machine.Poll();
    polled = true;
  }
  if (in.escape_flag) [[unlikely]] PollEscape(in);
  return polled;
}

// The Workspace keeps words low byte first, as the host does, so a word at a
// fixed address is moved in one piece.
static_assert(std::endian::native == std::endian::little);
inline void SetFixedWord(uint8_t* base, uint16_t address, uint16_t v) { std::memcpy(base + address, &v, 2); }

}  // namespace

void RunStatements(Interpreter& in) {
  vm::CodeStore& store = in.code;
  const vm::CodeStore::Run run(store);
  uint8_t* const base = in.ws.base();
  const vm::Instruction* ip = store.StatementsAt(in, in.position, run);
  for (;;) {
    const vm::Instruction& i = *ip;
    switch (i.op) {
      case Op::kStatement:
        SetFixedWord(base, ws::kStatementPosition, i.b);
        // After a poll the statement is looked at afresh, past its own
        // position and poll point.
        ip = PollPoint(in) ? store.StatementsAt(in, i.b, run) + 1 : ip + 1;
        continue;
      case Op::kLineEnd:
        StartLine(in, base, i.b);
        break;
      case Op::kHandOff:
        in.position = i.b;
        kStatementTable[i.a - kFirstStatementToken](in);
        break;
      case Op::kAssign:
        in.position = i.b;
        Assign(in);
        break;
      case Op::kOther:
        RunOtherStatement(in, i.b, i.a);
        break;
      case Op::kFunctionReturn:
        in.position = i.b;
        StatementFunctionReturn(in);
        return;
    }
    ip = store.StatementsAt(in, in.position, run);
  }
}

}  // namespace lum
