#pragma once
// The ForFrame FOR pushes, from the stack top: tag; the control variable's
// address; the loop position (in.position when it is pushed); the step and
// the limit (five bytes each, memory form); the variable's TypeCode.
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace for_frame {
constexpr uint16_t kAddress = 2, kLoop = 4, kStep = 6, kLimit = 11, kType = 16, kSize = 17;
}

void PushForFrame(Interpreter& in, VariableRef control, NumericValue limit, NumericValue step);

// Steps the loop of the ForFrame on top: true when it has run its course;
// else in.position is its loop position.
bool StepLoop(Interpreter& in);
// The ForFrame on top goes.
void DropForFrame(Interpreter& in);
// NEXT for the variable at `address`, a ForFrame on top: inner loops that
// do not use it are discarded ("Can't match FOR" when no loop is left).
void FindLoop(Interpreter& in, uint16_t address);

// What the whole-number step decided.
enum class IntegerStep : uint8_t { NotWhole, Continues, Finished };

// The common loop in integers: an integer in an integer or real variable,
// an integer step and limit, and a sum that stays an integer. StepLoop's
// general way gives the same result; this one skips the conversions. It
// works on the variable's bytes in one piece, so a place that wraps past the
// end of the Workspace takes the general way, which wraps byte by byte.
[[gnu::always_inline]] inline IntegerStep StepIntegerLoop(const Workspace& ws, WriteFunnel& funnel, VariableRef control,
                                                          NumericValue step, NumericValue limit) {
  if ((control.type != type::kInteger && control.type != type::kReal) || !step.is_integer() || !limit.is_integer()) {
    return IntegerStep::NotWhole;
  }
  const uint16_t last_whole = control.type == type::kReal ? 0xFFFB : 0xFFFC;
  if (control.address > last_whole) return IntegerStep::NotWhole;
  uint8_t* value = ws.At(control.address);
  if (control.type == type::kReal && value[4] != 0) return IntegerStep::NotWhole;
  int32_t sum;
  if (__builtin_add_overflow(LoadInteger4(value), step.integer(), &sum)) return IntegerStep::NotWhole;
  funnel.Wrote(control.address, 4);
  StoreInteger4(value, sum);
  const bool finished = step.is_negative() ? sum < limit.integer() : limit.integer() < sum;
  return finished ? IntegerStep::Finished : IntegerStep::Continues;
}

// NEXT alone on a whole-number loop, the usual case: the innermost frame is
// read in place and stepped as StepLoop steps it; when it continues,
// in.position is its loop position, when it has finished the frame is gone.
// Nothing is done (NotWhole) where the general way must decide: another
// frame or none on top, a frame cut off by the end of the Workspace, or a
// step that leaves whole numbers.
[[gnu::always_inline]] inline IntegerStep StepTopIntegerLoop(Interpreter& in) {
  const Workspace& ws = in.ws;
  const uint16_t f = in.stack_top;
  if (f == ws.himem() || f > 0x10000 - for_frame::kSize) return IntegerStep::NotWhole;
  const uint8_t* frame = ws.At(f);
  uint16_t tag, address;
  std::memcpy(&tag, frame, 2);  // words low byte first, as the host keeps them
  if (tag != uint16_t(FrameTag::For)) return IntegerStep::NotWhole;
  std::memcpy(&address, frame + for_frame::kAddress, 2);
  const VariableRef control{address, frame[for_frame::kType]};
  const IntegerStep step = StepIntegerLoop(ws, in.funnel, control, LoadNumber5(frame + for_frame::kStep),
                                           LoadNumber5(frame + for_frame::kLimit));
  if (step == IntegerStep::Continues) std::memcpy(&in.position, frame + for_frame::kLoop, 2);
  if (step == IntegerStep::Finished) DropStack(in, for_frame::kSize);
  return step;
}

}  // namespace lum
