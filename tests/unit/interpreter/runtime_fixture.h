#pragma once
// A Workspace on a bare virtual PC, set up as after a cold start, with
// helpers that tokenise a line into the LineBuffer and evaluate or run it.
// Console output is captured by the test console (runtime_test_console.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/core/interpreter.h"
#include "platform/virtual_pc.h"

namespace lum::testing {

// What the test console printed since the last TakeOutput.
std::string TakeOutput();
// The virtual PC's own display output joins it once the real console is in.
void AttachDisplay(std::string* display);
// Keys for ReadLine: each call takes one line; none left throws Exhausted.
void QueueInputLine(std::string line);
struct InputExhausted {};

class Runtime : public ::testing::Test {
 protected:
  Runtime();

  // Writes `text` and a CR at 0x0200, tokenises it into the LineBuffer and
  // puts the scan position there.
  void Tokenise(std::string_view text, bool statement = false);
  // The expression's value as PRINT would show it (numbers with @%), strings
  // in quotes, or "Error N: message" for an error.
  std::string Eval(std::string_view expression);
  // Executes an immediate line as the prompt does (without the prompt):
  // returns the console output, an untrapped error's report included.
  std::string Run(std::string_view line);
  // Stores a numbered program line as typed.
  void Store(std::string_view numbered_line);
  // Writes a byte or word into the Workspace as ? and ! would: told to the
  // write funnel.
  void Poke(uint16_t address, uint8_t value) {
    in.ws.SetByte(address, value);
    in.funnel.Wrote(address, 1);
  }
  void PokeWord(uint16_t address, uint16_t value) {
    in.ws.SetWord(address, value);
    in.funnel.Wrote(address, 2);
  }

  // Puts back a copy of the whole Workspace: told to the write funnel as
  // any write of every byte would be.
  void RestoreWorkspace(const std::vector<uint8_t>& copy) {
    std::memcpy(in.ws.base(), copy.data(), copy.size());
    in.funnel.Wrote(0, uint32_t(copy.size()));
  }

  static pc::VirtualPcOptions Options();

  pc::VirtualPc pc{Options()};
  pc::Machine& machine = pc.machine();
  const uint16_t kPsp = pc.psp_segment();
  Interpreter in{machine};
};

}  // namespace lum::testing
