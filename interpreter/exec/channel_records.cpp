/*
 * Moves values between a channel and the evaluator's result or a variable, byte by byte. On output
 * the result's type picks the record form, on input the target's type does, so items must be read
 * back in the order and kinds they were written.
 */
#include "interpreter/exec/channel_records.h"

#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"
#include "interpreter/services/channels.h"

namespace lum {

void WriteRecord(Interpreter& in, uint16_t channel) {
  if (in.result_type == ValueType::Number) {
    uint8_t bytes[5];
    StoreNumber5(bytes, in.number);
    for (uint8_t b : bytes) ChannelWriteByte(in, channel, b);
    return;
  }
  const uint8_t* text = StringAccumulator(in);
  for (unsigned i = 0; i < in.string_length; ++i) ChannelWriteByte(in, channel, text[i]);
  // ReadStringRecord stops here; an empty string is this byte alone.
  ChannelWriteByte(in, channel, kCarriageReturn);
}

NumericValue ReadNumberRecord(Interpreter& in, uint16_t channel) {
  uint8_t bytes[5];
  for (uint8_t& b : bytes) b = ChannelReadByte(in, channel);
  return LoadNumber5(bytes);
}

uint8_t ReadStringRecord(Interpreter& in, uint16_t channel) {
  uint8_t* text = StringAccumulator(in);
  for (unsigned n = 0; n < 256; ++n) {
    const uint8_t b = ChannelReadByte(in, channel);
    if (b == kCarriageReturn) return uint8_t(n);
    // A 255-character string fills text[0] to text[254] and its carriage return arrives at n =
    // 255, so a 256th character is read but not stored.
    if (n < 255) text[n] = b;
  }
  return 0;
}

void PrintToChannel(Interpreter& in) {
  const uint16_t channel = EvaluateHashChannel(in);
  while (SkipSpaces(in) == ',') {
    ++in.position;
    // Each item is written before the next is evaluated, so an error in a later one leaves the
    // earlier records written.
    EvaluateExpression(in);
    WriteRecord(in, channel);
  }
}

void InputFromChannel(Interpreter& in) {
  const uint16_t channel = EvaluateHashChannel(in);
  while (SkipSpaces(in) == ',') {
    ++in.position;
    SkipSpaces(in);
    const VariableRef target = TargetReference(in);
    if (type::IsString(target.type)) {
      in.string_length = ReadStringRecord(in, channel);
      StoreString(in, target);
    } else {
      StoreNumber(in, target, ReadNumberRecord(in, channel));
    }
  }
}

}  // namespace lum
