// The coefficient tables and constants, decoded and compared with their
// decimal values, so that a mistyped byte shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interpreter/eval/maths_constants.h"

namespace lum::maths {
namespace {

// Storage drops the mantissa's top bit, which is 1 in a real, and keeps the sign there, so the OR
// restores it before scaling. The mantissa then counts units of 2^(exponent - 159): exponent 0x80
// with mantissa 0 gives 2^31 * 2^-31 = 1. Only reals decode properly here, as an integer's bits
// would be misread.
double Decode(const uint8_t* c) {
  NumericValue v = LoadNumber5(c);
  double m = std::ldexp(double(v.mantissa | 0x80000000u), v.exponent - 159);
  return v.is_negative() ? -m : m;
}

double Decode(NumericValue v) {
  uint8_t bytes[5];
  StoreNumber5(bytes, v);
  return Decode(bytes);
}

void ExpectTable(const Coefficient* table, size_t size, const std::vector<double>& values) {
  // The sizes must agree before the loop, since values is indexed by the table's size; a mismatch
  // returns from this helper.
  ASSERT_EQ(size, values.size());
  for (size_t i = 0; i < size; ++i) {
    EXPECT_NEAR(Decode(table[i]), values[i], std::fabs(values[i]) * 2e-9) << i;
    // The fifth byte is the exponent, and 0x80 or more means a magnitude of at least 1. Even
    // -0.9999999995 stays at 0x7F, so just the final 1 or 2 may reach it.
    EXPECT_EQ(table[i][4] >= 0x80, i + 1 == size) << "only the constant term ends the table";
  }
}

TEST(MathsConstants, TablesHoldTheirValues) {
  ExpectTable(kSineTable, std::size(kSineTable), {2.713039229E-6, -1.983861169E-4, 8.333326085E-3, -0.1666666659, 1});
  ExpectTable(kCosineTable, std::size(kCosineTable),
              {2.437496267E-5, -1.388656521E-3, 4.166661494E-2, -0.4999999959, 1});
  ExpectTable(kExponentialTable, std::size(kExponentialTable),
              {-1.413161E-4, 1.329882E-3, -8.301359801E-3, 4.165734749E-2, -0.1666653019, 0.4999999206, -0.9999999995, 1});
  ExpectTable(kLogarithmTable, std::size(kLogarithmTable), {0.239241783, 0.2851538266, 0.4000080093, 0.6666666202, 2});
  ExpectTable(kArctangentTable, std::size(kArctangentTable),
              {4.488463404E-2, -8.336147343E-2, 0.1101517816, -0.14279028, 0.1999975793, -0.3333332944, 1});
}

TEST(MathsConstants, NamedConstants) {
  EXPECT_NEAR(Decode(kQuarterPi), M_PI / 4, 1e-9);
  EXPECT_NEAR(Decode(kHalfPi), M_PI / 2, 1e-9);
  EXPECT_NEAR(Decode(kLn2), M_LN2, 1e-9);
  EXPECT_NEAR(Decode(kOneOverLn10), 1 / M_LN10, 1e-9);
  EXPECT_NEAR(Decode(kTanEighthPi), std::tan(M_PI / 8), 1e-9);
  EXPECT_NEAR(Decode(kTanThreeEighthsPi), std::tan(3 * M_PI / 8), 1e-8);
  EXPECT_NEAR(std::ldexp(double(kSqrt2Fraction | 0x80000000u), -31), M_SQRT2, 1e-9);
  // The wide constants are whole mantissas in units of 2^-48, about 3.6E-15, hence the much
  // tighter tolerance.
  EXPECT_NEAR(std::ldexp(double(kWideQuarterPi.mantissa), -48), M_PI / 4, 1e-14);
  EXPECT_NEAR(std::ldexp(double(kWideLn2.mantissa), -48), M_LN2, 1e-14);
  EXPECT_NEAR(Decode(kPi), M_PI, 1e-9);
  // Near 57.3 a 32-bit mantissa steps by 2^-26, about 1.5E-8, so 1E-9 would be too strict.
  EXPECT_NEAR(Decode(kDegreesPerRadian), 180 / M_PI, 1e-7);
}

}  // namespace
}  // namespace lum::maths
