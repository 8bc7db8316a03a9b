#pragma once
// A large table whose every byte starts at zero, taken from the allocator
// already zeroed (calloc: a large block comes as fresh pages that the kernel
// zeroes when first touched): a table of which a run uses a corner costs
// nothing for the rest, where a zero-initialised new[] writes every byte at
// start-up. Only for types whose all-zero bytes are their starting value
// and that need no destructor.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace pc {

struct FreeWithStdFree {
  void operator()(void* p) const { std::free(p); }
};

template <typename T>
using ZeroedArray = std::unique_ptr<T[], FreeWithStdFree>;

template <typename T>
ZeroedArray<T> MakeZeroedArray(size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a zeroed array holds plain values");
  void* bytes = std::calloc(count, sizeof(T));
  if (bytes == nullptr) throw std::bad_alloc();
  return ZeroedArray<T>(static_cast<T*>(bytes));
}

}  // namespace pc
