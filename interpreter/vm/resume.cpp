#include "interpreter/vm/resume.h"

#include <cstring>

#include "interpreter/compiler/code_writer.h"
#include "interpreter/compiler/statement_compiler.h"

namespace lum::vm {

namespace {

compiler::CompileOptions OptionsOf(const Interpreter& in) {
  return {true, (in.ws.Byte(ws::kOptions) & ws::kOptionStrictVariables) != 0};
}

}  // namespace

void StreamExpression(Interpreter& in, VmState& state, uint8_t entry) {
  compiler::CodeWriter out(in, in.position, state);
  compiler::CompileExpression(in.position, compiler::ExpressionEntry(entry), OptionsOf(in), out);
}

void ResumeAfterCall(Interpreter& in, VmState& state, const Instruction* unit, const Instruction* call) {
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  uint32_t calls = 0;
  for (const Instruction* i = unit + kHeaderCells; i <= call; ++i) {
    if (compiler::IsCall(i->op)) ++calls;
  }
  compiler::CodeWriter out(in, header.start, state);
  out.Replay(reinterpret_cast<const uint8_t*>(unit + header.text), header.read, calls);
  // The unit was made with names strict (anything else is streamed from the
  // start), and is replayed so.
  compiler::CompileExpression(header.start, compiler::ExpressionEntry(header.entry), {true, true}, out);
}

}  // namespace lum::vm
