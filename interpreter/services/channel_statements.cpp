// The channel functions: OPENIN, OPENOUT, OPENUP, BGET#, EOF#, EXT# and
// PTR#. A channel is "#" and a numeric factor, of which the low 16 bits
// count. (BPUT# and CLOSE# are with the other system statements.)
#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/services/channels.h"
#include "interpreter/services/file_names.h"

namespace lum {
namespace {

void OpenFunction(Interpreter& in, OpenMode mode) {
  EvaluateFactorString(in);
  CommandText text = CommandText::FromStringResult(in);
  const std::string name = ParseFileName(text);
  ReturnInteger(in, OpenChannel(in, name, mode));
}

}  // namespace

uint16_t EvaluateHashChannel(Interpreter& in) {
  if (SkipSpaces(in) != '#') RaiseErrorNumber(err::kMissingHash);
  ++in.position;
  return uint16_t(EvaluateFactorInteger(in));
}

void FunctionOpenin(Interpreter& in) { OpenFunction(in, OpenMode::Input); }
void FunctionOpenout(Interpreter& in) { OpenFunction(in, OpenMode::Output); }
void FunctionOpenup(Interpreter& in) { OpenFunction(in, OpenMode::Update); }

void FunctionBget(Interpreter& in) { ReturnInteger(in, ChannelReadByte(in, EvaluateHashChannel(in))); }
void FunctionEof(Interpreter& in) { ReturnInteger(in, ChannelAtEnd(in, EvaluateHashChannel(in)) ? -1 : 0); }
void FunctionExt(Interpreter& in) { ReturnInteger(in, int32_t(ChannelExtent(in, EvaluateHashChannel(in)))); }
void FunctionPtr(Interpreter& in) { ReturnInteger(in, int32_t(ChannelPointer(in, EvaluateHashChannel(in)))); }

}  // namespace lum
