// TEST-ONLY console: the console entries the runtime uses, recording output
// in a string. They are weak, so the interpreter's own console wins wherever
// it is linked in.
#include <deque>
#include <string>

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "runtime_fixture.h"

namespace lum {

namespace {
// A static inside a function is built on first use, so it is ready whatever order the files'
// globals are initialised in.
std::string& Output() {
  static std::string out;
  return out;
}
std::deque<std::string>& Input() {
  static std::deque<std::string> lines;
  return lines;
}
}  // namespace

// Not owned. Each Runtime constructor points it at its own PC's output string; while it is null,
// TakeOutput returns the recorded characters alone.
std::string* display = nullptr;

namespace testing {
void AttachDisplay(std::string* d) { display = d; }
// Swapping with an empty string empties the record as it is read. Recorded characters come before
// the display's text, whichever was written first.
std::string TakeOutput() {
  std::string s;
  s.swap(Output());
  if (display != nullptr) {
    s += *display;
    display->clear();
  }
  return s;
}
void QueueInputLine(std::string line) { Input().push_back(std::move(line)); }
}  // namespace testing

// Unlike PrintChar, this leaves the count at kCount alone.
__attribute__((weak)) void OutputChar(Interpreter&, uint8_t ch) { Output().push_back(char(ch)); }
// CR sets the count to 0 and any other byte adds one, wrapping from 255 to 0.
__attribute__((weak)) void PrintChar(Interpreter& in, uint8_t ch) {
  Output().push_back(char(ch));
  in.ws.SetByte(ws::kCount, ch == 0x0D ? 0 : uint8_t(in.ws.Byte(ws::kCount) + 1));
}
__attribute__((weak)) void NewLine(Interpreter& in) {
  PrintChar(in, 0x0D);
  PrintChar(in, 0x0A);
}
__attribute__((weak)) void PrintNumber(Interpreter& in, uint16_t n) {
  for (char c : std::to_string(n)) PrintChar(in, uint8_t(c));
}
// Pads on the left to five columns, so 42 prints as three spaces and 42. The largest value, 65535,
// fills the width exactly.
__attribute__((weak)) void PrintNumber5(Interpreter& in, uint16_t n) {
  std::string s = std::to_string(n);
  while (s.size() < 5) s.insert(s.begin(), ' ');
  for (char c : s) PrintChar(in, uint8_t(c));
}
__attribute__((weak)) void ReadLine(Interpreter& in, uint16_t buffer) {
  // InputExhausted is not a BasicError, so Run lets it through and the test fails instead of
  // waiting for keys.
  if (Input().empty()) throw testing::InputExhausted{};
  std::string line = Input().front();
  Input().pop_front();
  for (size_t i = 0; i < line.size(); ++i) in.ws.SetByte(uint16_t(buffer + i), uint8_t(line[i]));
  in.ws.SetByte(uint16_t(buffer + line.size()), 0x0D);
}
__attribute__((weak)) void PollEscape(Interpreter& in) {
  if (in.escape_flag) {
    // Cleared before raising, or the next poll would raise the same Escape again.
    in.escape_flag = 0;
    RaiseErrorNumber(err::kEscape);
  }
}
__attribute__((weak)) void ClearScreen(Interpreter&) {}
// Keys and the cursor come from system_test_console.cpp.
__attribute__((weak)) void SetClock(Interpreter& in, uint32_t ticks) { in.machine.memory().Write32(0x046C, ticks); }
// 0x046C is the linear address of the BIOS tick count, so reading it follows the virtual PC's
// clock.
__attribute__((weak)) uint32_t ReadClock(Interpreter& in) { return in.machine.memory().Read32(0x046C); }
__attribute__((weak)) void HookConsoleInterrupts(Interpreter&) {}
__attribute__((weak)) void UnhookConsoleInterrupts(Interpreter&) {}

}  // namespace lum
