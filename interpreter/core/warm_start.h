#pragma once
// A warm start from deep inside an operation that does not return (the
// "Bad program" path of the program store): thrown, and caught by the
// immediate loop, which then performs the warm-start steps.
namespace lum {

struct WarmStart {};

[[noreturn]] inline void RequestWarmStart() { throw WarmStart{}; }

}  // namespace lum
