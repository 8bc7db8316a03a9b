#include "interpreter/vm/expression_runner.h"

#include <cstring>

#include "interpreter/eval/evaluator.h"
#include "interpreter/vm/resume.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

bool EvaluateCompiled(Interpreter& in, uint8_t entry) {
  if (!in.code.compiling()) return false;
  const CodeStore::Run run(in.code);
  const Instruction* unit = in.code.ExpressionAt(in, in.position, entry, run);
  VmState state;
  if (unit == nullptr) {
    // Text no generation vouches for: read as it comes.
    StreamExpression(in, state, entry);
    return true;
  }
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  // Factors nested past the evaluator's bound at this depth: read as they
  // come, so that the bound stops them where the evaluator's does.
  if (in.factor_depth + header.depth > kMaxFactorDepth) {
    StreamExpression(in, state, entry);
    return true;
  }
  RunCode(in, state, unit, run);
  return true;
}

}  // namespace lum::vm
