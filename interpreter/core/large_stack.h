#pragma once
// The interpreter recurses on the host stack for FN (and the evaluator for
// brackets); the ProgramStack's room rule bounds that depth, so a generous
// host stack makes deep recursion end in "No room", never in a crash.
#include <cstddef>
#include <functional>

namespace lum {

constexpr size_t kInterpreterStackBytes = size_t(256) << 20;

// Runs `body` on a thread with a stack of `bytes` and waits for it.
void RunWithLargeStack(const std::function<void()>& body, size_t bytes = kInterpreterStackBytes);

}  // namespace lum
