#include "interpreter/vm/expression_runner.h"

#include <cstring>

#include "interpreter/eval/evaluator.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

bool EvaluateCompiled(Interpreter& in, uint8_t entry) {
  const CodeStore::Run run(in.code);
  const Instruction* unit = in.code.ExpressionAt(in, in.position, entry, run);
  if (unit == nullptr) return false;
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  // Factors nested past the evaluator's bound at this depth: it refuses
  // them where it meets them.
  if (in.factor_depth + header.depth > kMaxFactorDepth) return false;
  VmState state;
  RunCode(in, state, unit, run);
  return true;
}

}  // namespace lum::vm
