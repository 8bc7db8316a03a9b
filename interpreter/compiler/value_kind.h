#pragma once
// What an expression gives: a number or a string.
#include <cstdint>

namespace lum::compiler {

enum class Kind : uint8_t { kNumber, kString };

}  // namespace lum::compiler
