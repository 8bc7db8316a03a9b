#pragma once
// The check of a program image just read from a file: whole lines, each
// ending in CR, up to an end marker, all inside the bytes that arrived.
#include <cstdint>
#include <optional>

#include "interpreter/core/workspace.h"

namespace lum {

// The TOP of the program in the `count` bytes read to `page`, or nothing when
// they do not hold whole lines up to an end marker. Nothing beyond them is read.
std::optional<uint16_t> MeasureLoadedProgram(const Workspace& ws, uint16_t page, uint32_t count);

}  // namespace lum
