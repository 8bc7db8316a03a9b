#pragma once
// TEST-ONLY keyboard and cursor for the built-in functions: keys are taken
// from a queue, the cursor is a pair of numbers.
#include <string>

namespace lum::testing {

void QueueKeys(std::string keys);
void SetTestCursor(unsigned column, unsigned row);

}  // namespace lum::testing
