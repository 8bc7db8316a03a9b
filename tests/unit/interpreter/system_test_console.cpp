// TEST-ONLY: the key and cursor entries of the console, weak so that the
// interpreter's own console wins wherever it is linked in.
#include "system_test_console.h"

#include <deque>
#include <optional>

#include "interpreter/core/console.h"
#include "runtime_fixture.h"

namespace lum {

namespace {
std::deque<uint8_t>& Keys() {
  static std::deque<uint8_t> keys;
  return keys;
}
uint8_t cursor_column = 0, cursor_row = 0;
}  // namespace

namespace testing {
void QueueKeys(std::string keys) {
  for (char c : keys) Keys().push_back(uint8_t(c));
}
void SetTestCursor(unsigned column, unsigned row) {
  cursor_column = uint8_t(column);
  cursor_row = uint8_t(row);
}
}  // namespace testing

__attribute__((weak)) std::optional<uint8_t> PollKey(Interpreter&) {
  if (Keys().empty()) return std::nullopt;
  const uint8_t k = Keys().front();
  Keys().pop_front();
  return k;
}
__attribute__((weak)) uint8_t ReadKey(Interpreter& in) {
  if (Keys().empty()) throw testing::InputExhausted{};
  return *PollKey(in);
}
__attribute__((weak)) void GetCursor(Interpreter&, uint8_t& column, uint8_t& row) {
  column = cursor_column;
  row = cursor_row;
}
__attribute__((weak)) void SetCursor(Interpreter&, uint8_t column, uint8_t row) {
  cursor_column = column;
  cursor_row = row;
}

}  // namespace lum
