/*
 * Adds 2 and 3 through ApplyOperator to prove the evaluator links.
 */
#include <gtest/gtest.h>
#include "interpreter/eval/arithmetic.h"
TEST(Smoke, Links) { EXPECT_EQ(lum::ApplyOperator(11, lum::NumericValue::Integer(2), lum::NumericValue::Integer(3)), lum::NumericValue::Integer(5)); }
