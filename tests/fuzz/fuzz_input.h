#pragma once
// A fuzz target's input read as a list of steps: bytes, little-endian
// words and blocks, zeros once it has run out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() {
    const uint8_t low = Byte();
    return uint16_t(low | (Byte() << 8));
  }
  // Up to `count` bytes as they lie; what the input lacks is left as it was.
  void Fill(void* to, size_t count) {
    const size_t n = std::min(count, size_ - std::min(at_, size_));
    if (n > 0) std::memcpy(to, data_ + at_, n);
    at_ += n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
