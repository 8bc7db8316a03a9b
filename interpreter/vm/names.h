#pragma once
// The place a name slot stands for, found once per layout generation: the
// walk of its chain happens when the layout has moved since it was last
// found (a new record, DIM, a clearing, a write into the chains), never in
// between.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/vm/instruction.h"

namespace lum::vm {

// What a missing name means: "No such variable", "Array", a record made
// for it (an assignment's simple variable), or "Can't match FOR" (NEXT's).
enum class Missing : uint8_t { kNoSuchVariable, kArray, kMake, kCantMatchFor };

// The slot's place (a value, or an array's header).
[[gnu::always_inline]] inline uint16_t PlaceOf(Interpreter& in, NameSlot& slot, Missing missing);
uint16_t FindPlace(Interpreter& in, NameSlot& slot, Missing missing);

inline uint16_t PlaceOf(Interpreter& in, NameSlot& slot, Missing missing) {
  if (slot.layout == in.funnel.layout()) [[likely]] return slot.place;
  return FindPlace(in, slot, missing);
}

}  // namespace lum::vm
