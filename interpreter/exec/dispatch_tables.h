#pragma once
// The handler tables: statements by token, functions by token. Dispatch is
// one indexed load; every entry is a handler (bodies still to come raise a
// clear error).
#include <cstdint>

#include "interpreter/eval/functions.h"
#include "interpreter/exec/statements.h"

namespace lum {

constexpr uint8_t kFirstStatementToken = 0xC6;
constexpr uint8_t kFirstExtensionStatement = 0xC0, kLastExtensionStatement = 0xD4;
constexpr uint8_t kFirstFunctionToken = 0x8D, kLastFunctionToken = 0xC5;
constexpr uint8_t kFirstExtensionFunction = 0x80, kLastExtensionFunction = 0x89;

extern const StatementHandler kStatementTable[0x100 - kFirstStatementToken];  // 58
extern const StatementHandler kExtensionStatementTable[kLastExtensionStatement - kFirstExtensionStatement + 1];
extern const FunctionHandler kFunctionTable[kLastFunctionToken - kFirstFunctionToken + 1];
extern const FunctionHandler kExtensionFunctionTable[kLastExtensionFunction - kFirstExtensionFunction + 1];

// The handler for 0xFF at the start of a statement.
void StatementExtension(Interpreter& in);

}  // namespace lum
