// CALL and USR: the two ways a program enters machine code. CALL hands its
// parameters over in the ParameterBlock, which lives in the LineBuffer.
#include <array>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/immediate_line.h"
#include "interpreter/exec/machine_code.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"

namespace lum {
namespace {

constexpr uint16_t kBlockSize = kLineBufferSize;
constexpr unsigned kParameterSize = 3;  // TypeCode, address low, address high
// What fits in the 256 bytes after the count byte; more would run into the
// resident integer variables above the block.
constexpr unsigned kMaxParameters = (kBlockSize - 1) / kParameterSize;

// The block is the LineBuffer, which also holds a line typed at the prompt
// while it runs: such a line (CALL in it, or in a PROC, FN or GOSUB it
// called) is put back when the routine returns, however it returns, so that
// the rest of it (and any ON ERROR text in it) is intact.
class LineBufferKeeper {
 public:
  explicit LineBufferKeeper(Interpreter& in) : in_(in) {
    keeping_ = ImmediateLineLive(in);
    if (keeping_) std::memcpy(saved_.data(), in.ws.At(kParameterBlock), kBlockSize);
  }
  ~LineBufferKeeper() {
    if (keeping_) std::memcpy(in_.ws.At(kParameterBlock), saved_.data(), kBlockSize);
    in_.funnel.LineBufferWritten();
  }
  LineBufferKeeper(const LineBufferKeeper&) = delete;
  LineBufferKeeper& operator=(const LineBufferKeeper&) = delete;

 private:
  Interpreter& in_;
  bool keeping_;
  std::array<uint8_t, kBlockSize> saved_;
};

}  // namespace

void StatementCall(Interpreter& in) {
  const uint16_t address = uint16_t(EvaluateInteger(in));
  std::array<uint8_t, kBlockSize> block{};
  unsigned count = 0;
  while (SkipSpaces(in) == ',') {
    ++in.position;
    SkipSpaces(in);
    if (count == kMaxParameters) RaiseErrorNumber(err::kArguments);
    const VariableRef place = TargetReference(in);
    uint8_t* entry = &block[1 + kParameterSize * count++];
    entry[0] = place.type;
    entry[1] = uint8_t(place.address);
    entry[2] = uint8_t(place.address >> 8);
  }
  block[0] = uint8_t(count);

  LineBufferKeeper keeper(in);
  std::memcpy(in.ws.At(kParameterBlock), block.data(), 1 + kParameterSize * count);
  in.funnel.LineBufferWritten();
  EnterMachineCode(in, address);
}

void FunctionUsr(Interpreter& in) {
  const int32_t argument = EvaluateFactorInteger(in);
  in.ws.SetWord(kUsrResultWord, uint16_t(uint32_t(argument) >> 16));
  ReturnInteger(in, EnterMachineCode(in, uint16_t(argument)));
}

}  // namespace lum
