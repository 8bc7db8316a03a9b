#pragma once
// An interpreter Workspace on a whole virtual PC with a scripted console:
// keys typed as through a pipe, display bytes captured, the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "platform/virtual_pc.h"

namespace lum::testing {

inline pc::VirtualPcOptions ScriptedOptions(std::string keys) {
  pc::VirtualPcOptions o;
  o.console = pc::VirtualPcOptions::Console::kScripted;
  o.scripted_input = std::move(keys);
  o.virtual_clock = true;
  o.initial_ticks = 0;
  o.use_host_environment = false;
  return o;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void Start(std::string keys = "") {
    in_.reset();  // the old interpreter first: it leaves its machine's memory as it goes
    pc_ = std::make_unique<pc::VirtualPc>(ScriptedOptions(std::move(keys)));
    in_ = std::make_unique<Interpreter>(pc_->machine());
    in_->ws = Workspace(pc_->machine().memory().At(pc_->psp_segment()), pc_->psp_segment());
    HookConsoleInterrupts(*in_);
  }
  void SetUp() override { Start(); }

  Interpreter& in() { return *in_; }
  pc::VirtualPc& pc() { return *pc_; }
  // Empties the capture as it reads it, so each call gives only the output since the one before.
  std::string TakeOutput() { return std::exchange(pc_->scripted_output(), std::string()); }
  void Type(uint8_t ascii, uint8_t scan = 0) { pc_->keyboard().Press(pc::KeyEvent{ascii, scan}); }
  void TypeText(const std::string& s) {
    for (char c : s) Type(uint8_t(c), 0x10);
  }
  std::string Line(uint16_t buffer = ws::kInputBuffer) {
    std::string s;
    for (uint16_t a = buffer; in_->ws.Byte(a) != 0x0D && a < buffer + 256; ++a) s += char(in_->ws.Byte(a));
    return s;
  }
  pc::Cell Screen(uint8_t row, uint8_t column) { return pc_->screen().Read(0, row, column); }
  // The error number raised by f, or -1.
  template <class F>
  int ErrorOf(F f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.number;
    }
    return -1;
  }

  // Declared before in_, so that it is destroyed after the interpreter built on its machine.
  std::unique_ptr<pc::VirtualPc> pc_;
  std::unique_ptr<Interpreter> in_;
};

}  // namespace lum::testing
