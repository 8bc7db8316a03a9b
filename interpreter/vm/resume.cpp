#include "interpreter/vm/resume.h"

#include <array>
#include <cstring>

#include "interpreter/compiler/code_writer.h"
#include "interpreter/compiler/statement_compiler.h"
#include "interpreter/vm/call_site.h"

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
  // Each call's expected kind, as the unit was made: the replay expects the
  // same of each, so that it comes to the call as the unit did.
  std::array<bool, compiler::CodeWriter::kMostInstructions> predictions;
  uint32_t calls = 0;
  for (const Instruction* i = unit + kHeaderCells; i <= call; ++i) {
    if (!compiler::IsCall(i->op)) continue;
    const bool string = i->op == Op::kFnBody ? reinterpret_cast<const CallSite*>(unit + i->c)->string != 0
                                             : (i->c & 0x8000) != 0;
    if (calls < predictions.size()) predictions[calls] = string;
    ++calls;
  }
  compiler::CodeWriter out(in, header.start, state);
  out.Replay(reinterpret_cast<const uint8_t*>(unit + header.text), header.read, calls);
  out.set_predictions(predictions.data(), calls < predictions.size() ? calls : uint32_t(predictions.size()));
  // The unit was made with names strict (anything else is streamed from the
  // start), and is replayed so.
  compiler::CompileExpression(header.start, compiler::ExpressionEntry(header.entry), {true, true}, out);
}

}  // namespace lum::vm
