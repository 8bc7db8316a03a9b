#pragma once
// The statement compiler: what the statement loop would do with the text at
// a position, written down as instructions.
#include <cstdint>

#include "interpreter/compiler/code_writer.h"
#include "interpreter/core/workspace.h"

namespace lum::compiler {

struct CompileOptions {
  // The workspace is steady (write_funnel.h): a statement may be written
  // down whole, since nothing the interpreter writes on its own can change
  // its text. Otherwise each statement goes to its handler.
  bool steady;
  // The options byte makes an unknown name an error.
  bool strict_names;
};

// The statement loop entered at `position`: the statement there, and those
// after it for as far as the compiler can follow them.
void CompileStatements(const Workspace& ws, uint16_t position, const CompileOptions& options, CodeWriter& out);

// The evaluator's entries, as its callers ask for a value at a position.
enum class ExpressionEntry : uint8_t {
  kExpression,      // either kind
  kNumeric,         // "Type mismatch" for a string
  kInteger,         // ... and a real made an integer
  kString,          // "Type mismatch" for a number
  kFactor,          // one factor, either kind
  kFactorNumeric,
  kFactorInteger,
  kFactorString,
};

// The expression (or factor) at `position` as the evaluator reads it for
// `entry`, ended by kExpressionEnd; false (nothing to run) when it holds
// something this compiler leaves to the evaluator.
bool CompileExpression(uint16_t position, ExpressionEntry entry, const CompileOptions& options, CodeWriter& out);

}  // namespace lum::compiler
