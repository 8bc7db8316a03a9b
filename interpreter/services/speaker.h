#pragma once
// PLAY's note on the PC speaker: timer channel 2 and the port 61h gate,
// timed by the interpreter's own INT 1Ch handler, which counts the note down
// and passes every tick on to the handler it replaced.
#include "interpreter/core/interpreter.h"

namespace lum {

// Start-up: installs the tick handler, keeping the old vector for chaining.
void HookSpeakerTick(Interpreter& in);
// Exit: gives the old vector back and silences the speaker.
void UnhookSpeakerTick(Interpreter& in);

// Timer channel 2's divisor for PLAY's pitch value f (21 <= f, f != 32767):
// 1331000 / f, so the tone is about 0.8965 x f Hz.
constexpr uint16_t PlayDivisor(uint16_t f) { return uint16_t(1331000u / f); }

}  // namespace lum
