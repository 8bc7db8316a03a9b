// The numeric functions reached from the factor: each takes one factor
// (so SIN x and SIN(x) are the same) and hands it to its maths kernel.
#include "interpreter/core/tokeniser.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/eval/maths.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/random.h"

namespace lum {

namespace {

using Kernel = NumericValue (*)(NumericValue);

template <Kernel kernel>
void ApplyToFactor(Interpreter& in) {
  ReturnNumber(in, kernel(EvaluateFactorNumeric(in)));
}

}  // namespace

void FunctionAbs(Interpreter& in) { ApplyToFactor<Abs>(in); }
void FunctionAcs(Interpreter& in) { ApplyToFactor<Acs>(in); }
void FunctionAsn(Interpreter& in) { ApplyToFactor<Asn>(in); }
void FunctionAtn(Interpreter& in) { ApplyToFactor<Atn>(in); }
void FunctionCos(Interpreter& in) { ApplyToFactor<Cos>(in); }
void FunctionDeg(Interpreter& in) { ApplyToFactor<Deg>(in); }
void FunctionExp(Interpreter& in) { ApplyToFactor<Exp>(in); }
void FunctionInt(Interpreter& in) { ApplyToFactor<Int>(in); }
void FunctionLn(Interpreter& in) { ApplyToFactor<Ln>(in); }
void FunctionLog(Interpreter& in) { ApplyToFactor<Log>(in); }
void FunctionRad(Interpreter& in) { ApplyToFactor<Rad>(in); }
void FunctionSgn(Interpreter& in) { ApplyToFactor<Sgn>(in); }
void FunctionSin(Interpreter& in) { ApplyToFactor<Sin>(in); }
void FunctionSqr(Interpreter& in) { ApplyToFactor<Sqr>(in); }
void FunctionTan(Interpreter& in) { ApplyToFactor<Tan>(in); }

void FunctionPi(Interpreter& in) { ReturnNumber(in, Pi()); }

// RND alone advances the generator; RND(n) (blanks allowed before the
// bracket) takes a bracketed expression.
void FunctionRnd(Interpreter& in) {
  uint8_t* state = in.ws.At(ws::kRandomState);
  if (SkipSpaces(in) != '(') {
    ReturnNumber(in, Rnd(state));
    return;
  }
  ++in.position;
  const NumericValue n = EvaluateNumeric(in);
  ExpectCloseBracket(in);
  ReturnNumber(in, Rnd(state, n));
}

void FunctionNot(Interpreter& in) {
  const NumericValue v = EvaluateFactorNumeric(in);
  ReturnInteger(in, ~(v.is_integer() ? v.integer() : RealToInteger(v)));
}

void FunctionVal(Interpreter& in) {
  EvaluateFactorString(in);
  ReturnNumber(in, ValueOfText(StringAccumulator(in), in.string_length));
}

// The LineNumberToken as a value: the three bytes after it encode the number.
void FunctionLineNumber(Interpreter& in) {
  const uint16_t n = DecodeLineNumber(in.ws, in.position);
  in.position = uint16_t(in.position + 3);
  ReturnInteger(in, n);
}

}  // namespace lum
