#include "interpreter/vm/expression_runner.h"

#include <cstring>

#include "interpreter/eval/evaluator.h"
#include "interpreter/vm/resume.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

void Evaluate(Interpreter& in, uint8_t entry) {
  if (const CodeStore::Reader reference = in.code.reference()) {
    reference(in, entry);
    return;
  }
  const CodeStore::Run run(in.code);
  const Instruction* unit = in.code.ExpressionAt(in, in.position, entry, run);
  VmState state;
  if (unit == nullptr) {
    // Text no generation vouches for: read as it comes.
    StreamExpression(in, state, entry);
    return;
  }
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  // Factors nested past the evaluator's bound at this depth: read as they
  // come, so that the bound stops them where the evaluator's does.
  if (in.factor_depth + header.depth > kMaxFactorDepth) {
    StreamExpression(in, state, entry);
    return;
  }
  RunCode(in, state, unit, run);
}

}  // namespace lum::vm
