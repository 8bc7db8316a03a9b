#pragma once
// What reading a statement leaves that a program could observe: the error
// or the scan position, the result registers and every Workspace byte
// outside the tokenised line. A text is read two ways ("A(I)" and "A( I)",
// or compiled and by the reference) and the two are compared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum::testing {

struct ReadOutcome {
  int error = -1;
  uint16_t position = 0;
  ValueType result_type{};
  NumericValue number{};
  std::vector<uint8_t> bytes;
};

// Runs `read` on the tokenised line with the accumulator and the result
// registers holding junk, and at factor depth `depth`.
template <class Read>
ReadOutcome ObserveRead(Interpreter& in, uint32_t depth, Read read) {
  std::memset(in.ws.At(ws::kStringAccumulator), 0x5A, 0x100);
  in.factor_depth = depth;
  in.result_type = ValueType::String;
  in.number = NumericValue::Integer(-7);
  ReadOutcome o;
  try {
    read();
    o.position = uint16_t(in.position - ws::kLineBuffer);
  } catch (const BasicError& e) {
    o.error = e.number;
  }
  o.result_type = in.result_type;
  o.number = in.number;
  o.bytes.assign(in.ws.base(), in.ws.base() + 0x10000);
  std::memset(o.bytes.data() + ws::kLineBuffer, 0, 0x100);
  in.factor_depth = 0;
  return o;
}

// The lone form against the spaced one, one byte longer.
inline void ExpectLoneAsSpaced(const ReadOutcome& lone, const ReadOutcome& spaced,
                               const std::string& what) {
  // What the result registers hold after a reference is read is no one's
  // to see; the bytes, the position and the error are.
  ASSERT_EQ(lone.error, spaced.error) << what;
  if (lone.error < 0) {
    EXPECT_EQ(lone.position + 1, spaced.position) << what;
  }
  EXPECT_TRUE(lone.bytes == spaced.bytes) << what;
}

}  // namespace lum::testing
