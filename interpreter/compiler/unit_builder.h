#pragma once
// Where the compiler writes a unit's instructions, before the code store
// puts them where they are kept or run once.
#include <array>
#include <cstddef>

#include "interpreter/vm/instruction.h"

namespace lum::compiler {

class UnitBuilder {
 public:
  // More than any line of text can need.
  static constexpr size_t kMostInstructions = 1024;

  void Emit(vm::Instruction i) { code_[count_++] = i; }
  const vm::Instruction* code() const { return code_.data(); }
  size_t count() const { return count_; }

 private:
  std::array<vm::Instruction, kMostInstructions> code_;
  size_t count_ = 0;
};

}  // namespace lum::compiler
