// REPEAT ... UNTIL and WHILE ... ENDWHILE. Both frames hold one position:
// REPEAT's is the loop body, WHILE's is the WHILE statement itself, so that
// ENDWHILE runs the test again.
#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"

namespace lum {

namespace {

// The handler starts after the blanks that follow the keyword's two bytes.
uint16_t WhilePrefixPosition(const Interpreter& in) {
  uint16_t p = in.position;
  while (in.ws.Byte(uint16_t(p - 1)) == ' ') --p;
  return uint16_t(p - 2);
}

}  // namespace

void CheckRepeatOnTop(Interpreter& in) {
  if (!TopFrameIs(in, FrameTag::Repeat)) RaiseErrorNumber(err::kNoRepeat);
}

uint16_t EndOfFalseWhile(const Interpreter& in, uint16_t after) {
  const EndwhileSearch end = FindMatchingEndwhile(in.ws, after);
  if (!end.found) RaiseErrorNumber(err::kNoEndwhile);
  return end.position;
}

void StatementRepeat(Interpreter& in) { PushPositionFrame(in, FrameTag::Repeat, in.position); }

void StatementUntil(Interpreter& in) {
  CheckRepeatOnTop(in);
  if (EvaluateInteger(in) != 0) {
    DropStack(in, kPositionFrameSize);
    return;
  }
  in.position = TopFramePosition(in);
}

void StatementWhile(Interpreter& in) {
  const uint16_t prefix = WhilePrefixPosition(in);
  if (EvaluateInteger(in) != 0) {
    PushPositionFrame(in, FrameTag::While, prefix);
    return;
  }
  in.position = EndOfFalseWhile(in, in.position);
}

void StatementEndwhile(Interpreter& in) {
  if (!TopFrameIs(in, FrameTag::While)) RaiseErrorNumber(err::kNoWhile);
  in.position = PopPositionFrame(in);
}

}  // namespace lum
