#pragma once
// The text of a command (a star command, or the name given to SAVE, LOAD,
// CHAIN and the OPEN functions) copied out of the Workspace up to its
// carriage return. Names are written into the name buffer at 0x0200, which is
// also where OSCLI leaves its text; working on a copy means a name written
// there never overwrites arguments still to be read.
#include <array>
#include <cstddef>
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

class CommandText {
 public:
  static constexpr uint8_t kEnd = 0x0D;

  // From Workspace address `at` up to the first CR (at most 256 bytes).
  static CommandText FromWorkspace(const Workspace& ws, uint16_t at);
  // The evaluator's current string result.
  static CommandText FromStringResult(const Interpreter& in);

  uint8_t Peek() const { return position_ < length_ ? bytes_[position_] : kEnd; }
  void Advance() {
    if (position_ < length_) ++position_;
  }
  uint8_t SkipSpaces() {
    while (Peek() == ' ') Advance();
    return Peek();
  }
  bool AtEnd() const { return Peek() == kEnd; }

 private:
  std::array<uint8_t, 256> bytes_{};
  size_t length_ = 0;
  size_t position_ = 0;
};

}  // namespace lum
