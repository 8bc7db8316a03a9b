// Loads and stores by place against byte loops. A string place loaded into
// the StringAccumulator: for text wherever it lies (wrapping at the
// segment's end, inside the accumulator itself, a $ place with and without
// its CR), the Workspace afterwards must hold exactly the bytes a byte loop
// that reads the whole text first would leave. A number stored into a byte,
// integer or real place anywhere, wrapping ones too: the bytes of the value,
// lowest first, a real truncated for an integer or byte place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class VariablePlaces : public Runtime {
 protected:
  static constexpr uint16_t kDescriptor = 0x3000;

  // Every byte of the Workspace set to a pattern that no two places share.
  void Fill() {
    for (uint32_t a = 0x0500; a < 0x10000; ++a) in.ws.SetByte(uint16_t(a), uint8_t(a * 7 + (a >> 8)));
    for (uint16_t a = 0x0200; a < 0x0300; ++a) in.ws.SetByte(a, uint8_t(0x80 + a));
  }

  // What the load must leave: the text read byte by byte, then written.
  std::vector<uint8_t> Expected(VariableRef ref, unsigned& length) {
    std::vector<uint8_t> bytes(in.ws.base(), in.ws.base() + 0x10000);
    uint16_t from = ref.address;
    if (ref.type == type::kString) {
      length = bytes[ref.address];
      from = uint16_t(bytes[uint16_t(ref.address + 2)] | bytes[uint16_t(ref.address + 3)] << 8);
    } else {
      length = 0;
      while (length < 256 && bytes[uint16_t(from + length)] != 0x0D) ++length;
      if (length == 256) length = 0;
    }
    std::vector<uint8_t> text(length);
    for (unsigned i = 0; i < length; ++i) text[i] = bytes[uint16_t(from + i)];
    for (unsigned i = 0; i < length; ++i) bytes[ws::kStringAccumulator + i] = text[i];
    return bytes;
  }

  void ExpectLoadedAsByByte(VariableRef ref, const char* what) {
    unsigned length = 0;
    const std::vector<uint8_t> expected = Expected(ref, length);
    LoadVariable(in, ref);
    EXPECT_EQ(in.result_type, ValueType::String) << what;
    EXPECT_EQ(in.string_length, length) << what;
    const std::vector<uint8_t> actual(in.ws.base(), in.ws.base() + 0x10000);
    for (uint32_t a = 0; a < 0x10000; ++a) {
      ASSERT_EQ(actual[a], expected[a]) << what << ": byte " << a;
    }
  }

  void SetDescriptor(uint8_t length, uint16_t text, uint16_t at = kDescriptor) {
    in.ws.SetByte(at, length);
    in.ws.SetByte(uint16_t(at + 1), length);
    in.ws.SetWord(uint16_t(at + 2), text);
  }
};

TEST_F(VariablePlaces, AStringVariableLoadsItsTextWhereverItLies) {
  struct Case {
    const char* what;
    uint8_t length;
    uint16_t text;
  };
  const Case cases[] = {
      {"in the variable area", 75, 0x4000},  {"empty", 0, 0x4000},
      {"the longest", 255, 0x4000},          {"wrapping past the end", 40, 0xFFF0},
      {"ending at the end", 16, 0xFFF0},     {"inside the accumulator, later", 50, 0x0205},
      {"the accumulator itself", 60, 0x0200}, {"ending inside the accumulator", 30, 0x01F0},
  };
  for (const Case& c : cases) {
    Fill();
    SetDescriptor(c.length, c.text);
    ExpectLoadedAsByByte({kDescriptor, type::kString}, c.what);
  }
}

TEST_F(VariablePlaces, ADescriptorAtTheSegmentsEndWrapsToo) {
  for (uint32_t at = 0xFFFA; at <= 0xFFFF; ++at) {
    Fill();
    SetDescriptor(20, 0x4000, uint16_t(at));
    ExpectLoadedAsByByte({uint16_t(at), type::kString}, "a descriptor near the end");
  }
}

TEST_F(VariablePlaces, ADollarPlaceEndsAtItsCrOrIsEmpty) {
  struct Case {
    const char* what;
    uint16_t address;
    int cr_at;  // offset of the CR, or -1 for none within 256 bytes
  };
  const Case cases[] = {
      {"a CR after ten bytes", 0x4000, 10},      {"a CR at once", 0x4000, 0},
      {"a CR at the last byte", 0x4000, 255},    {"no CR", 0x4000, -1},
      {"wrapping to its CR", 0xFFF8, 12},        {"wrapping without a CR", 0xFFF8, -1},
      {"inside the accumulator", 0x0210, 20},    {"near the end, no wrap", 0xFF00, 200},
  };
  for (const Case& c : cases) {
    Fill();
    for (unsigned i = 0; i < 256; ++i) {
      uint8_t& b = in.ws.base()[uint16_t(c.address + i)];
      if (b == 0x0D) b = 0x0C;
    }
    if (c.cr_at >= 0) in.ws.SetByte(uint16_t(c.address + c.cr_at), 0x0D);
    ExpectLoadedAsByByte({c.address, type::kStringAt}, c.what);
  }
}

// The store as a byte loop: the block reused when the text fits, grown in
// place when it is the last thing allocated, else a new one at VARTOP; the
// text copied a byte at a time, then the length.
int StoreByBytes(std::vector<uint8_t>& m, uint16_t d, uint8_t n, uint16_t stack_top) {
  auto word = [&](uint16_t a) { return uint16_t(m[a] | m[uint16_t(a + 1)] << 8); };
  auto set_word = [&](uint16_t a, uint16_t v) {
    m[a] = uint8_t(v);
    m[uint16_t(a + 1)] = uint8_t(v >> 8);
  };
  const uint8_t allocated = m[uint16_t(d + 1)];
  uint16_t at = word(uint16_t(d + 2));
  if (n > allocated) {
    const uint16_t vartop = word(ws::kVartop);
    if (uint16_t(at + allocated) != vartop) at = vartop;
    const uint32_t end = uint32_t(at) + n;
    if (end + 256 >= stack_top) return err::kNoRoom;
    set_word(ws::kVartop, uint16_t(end));
    m[uint16_t(d + 1)] = n;
    set_word(uint16_t(d + 2), at);
  }
  for (unsigned i = 0; i < n; ++i) m[uint16_t(at + i)] = m[uint16_t(ws::kStringAccumulator + i)];
  m[d] = n;
  return -1;
}

TEST_F(VariablePlaces, AStringStoreLeavesWhatTheByteLoopLeaves) {
  struct Case {
    const char* what;
    uint16_t descriptor;
    uint8_t allocated;
    uint16_t text;
    uint8_t length;  // of the new text
  };
  const uint16_t vartop = 0x5000;
  const Case cases[] = {
      {"fits", 0x3000, 40, 0x4000, 30},
      {"fits exactly", 0x3000, 40, 0x4000, 40},
      {"empty", 0x3000, 40, 0x4000, 0},
      {"grows in place at VARTOP", 0x3000, 40, vartop - 40, 60},
      {"moves to VARTOP", 0x3000, 40, 0x4000, 60},
      {"a descriptor ending at the end", 0xFFFC, 40, 0x4000, 20},
      {"a descriptor that wraps", 0xFFFD, 40, 0x4000, 20},
      {"a descriptor at the very end", 0xFFFF, 40, 0x4000, 20},
      {"a block that wraps", 0x3000, 40, 0xFFF0, 30},
      {"a block over its own descriptor", 0x3000, 40, 0x2FF0, 30},
      {"a block inside the accumulator", 0x3000, 100, 0x0210, 90},
      {"no room to grow", 0x3000, 0, 0x4000, 200},
  };
  for (const Case& c : cases) {
    Fill();
    in.ws.SetWord(ws::kVartop, vartop);
    in.stack_top = c.length == 200 ? uint16_t(vartop + 300) : in.ws.himem();
    in.ws.SetByte(c.descriptor, 7);
    in.ws.SetByte(uint16_t(c.descriptor + 1), c.allocated);
    in.ws.SetWord(uint16_t(c.descriptor + 2), c.text);
    in.string_length = c.length;
    std::vector<uint8_t> expected(in.ws.base(), in.ws.base() + 0x10000);
    const int expected_error = StoreByBytes(expected, c.descriptor, c.length, in.stack_top);
    int error = -1;
    try {
      StoreString(in, {c.descriptor, type::kString});
    } catch (const BasicError& e) {
      error = e.number;
    }
    EXPECT_EQ(error, expected_error) << c.what;
    const std::vector<uint8_t> actual(in.ws.base(), in.ws.base() + 0x10000);
    for (uint32_t a = 0; a < 0x10000; ++a) {
      ASSERT_EQ(actual[a], expected[a]) << c.what << ": byte " << a;
    }
  }
  in.stack_top = in.ws.himem();
}

TEST_F(VariablePlaces, ANumberIsStoredAsItsBytesLowestFirst) {
  const NumericValue values[] = {NumericValue::Integer(0x12345678), NumericValue::Integer(-2),
                                 NumericValue{0x40000000, 0x82},   // 3 as a real
                                 NumericValue{0xC0000000, 0x81},   // -1.5
                                 NumericValue{0x00000000, 0xA8}};  // 2^39: too big for 32 bits
  const uint32_t addresses[] = {0x4000, 0xFFFA, 0xFFFB, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF};
  for (const uint8_t t : {type::kByte, type::kInteger, type::kReal}) {
    for (const NumericValue v : values) {
      for (const uint32_t address : addresses) {
        Fill();
        std::vector<uint8_t> expected(in.ws.base(), in.ws.base() + 0x10000);
        int expected_error = -1;
        uint8_t bytes[5] = {uint8_t(v.mantissa), uint8_t(v.mantissa >> 8), uint8_t(v.mantissa >> 16),
                            uint8_t(v.mantissa >> 24), v.exponent};
        unsigned count = 5;
        if (t != type::kReal) {
          try {
            const uint32_t i = uint32_t(v.is_integer() ? v.integer() : RealToInteger(v));
            for (unsigned k = 0; k < 4; ++k) bytes[k] = uint8_t(i >> (8 * k));
            count = t == type::kByte ? 1 : 4;
          } catch (const BasicError& e) {
            expected_error = e.number;
            count = 0;
          }
        }
        for (unsigned k = 0; k < count; ++k) expected[uint16_t(address + k)] = bytes[k];
        int error = -1;
        try {
          StoreNumber(in, {uint16_t(address), t}, v);
        } catch (const BasicError& e) {
          error = e.number;
        }
        EXPECT_EQ(error, expected_error) << int(t) << " at " << address;
        const std::vector<uint8_t> actual(in.ws.base(), in.ws.base() + 0x10000);
        EXPECT_TRUE(actual == expected) << int(t) << " at " << address << " value " << v.mantissa;
      }
    }
  }
}

}  // namespace
}  // namespace lum::testing
