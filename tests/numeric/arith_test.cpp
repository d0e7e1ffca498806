// The arithmetic model: rounding to the stored float and the failures of division and of the
// functions.
#include "numeric/arith.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/textio/fatal_expect.hpp"

namespace {

using namespace numeric;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The double 0.1 must land on the same float as the literal 0.1f.
TEST(Store, RoundsOnceToFloat) {
  EXPECT_EQ(store(1.5), 1.5f);
  EXPECT_EQ(store(0.1), 0.1f);
  EXPECT_EQ(store(1e-50), 0.0f);  // too small: 0
  EXPECT_EQ(store(3.4028234e38), 3.4028234e38f);
  // 1e39 is an ordinary finite double but lies beyond the largest float, about 3.4028235e38, so it
  // fails with the same message as the infinities and NaN.
  for (const double value : {1e39, -1e39, kInf, -kInf, kNaN}) {
    EXPECT_FATAL(store(value), "Overflow") << value;
  }
}

TEST(Divide, Failures) {
  EXPECT_EQ(divide(6, 3), 2.0);
  EXPECT_FATAL(divide(1, 0), "Division by zero");
  EXPECT_FATAL(divide(-1, -0.0), "Division by zero");
  // Zero over zero is a NaN, not an infinity, so a zero divisor alone does not settle the message:
  // the numerator counts too.
  EXPECT_FATAL(divide(0, 0), "Overflow");
  EXPECT_FATAL(divide(kNaN, 0), "Overflow");
}

TEST(Logarithm, PositiveFiniteOnly) {
  EXPECT_DOUBLE_EQ(ln(std::exp(1.0)), 1.0);
  EXPECT_EQ(ln(1), 0.0);
  // -0.0 compares equal to 0, and a NaN fails every ordered comparison, so a bare x <= 0 test
  // would let the NaN through.
  for (const double x : {0.0, -0.0, -1.0, kNaN, kInf, -kInf}) {
    EXPECT_FATAL(ln(x), "Illegal function call") << x;
  }
}

TEST(Exponential, OverflowBeyondTheFloatRange) {
  EXPECT_NO_THROW(exponential(88));  // 1.65e38 fits a float
  // e^89 is about 4.5e38, which a double holds and a float does not: the limit applies inside
  // exponential, before any store.
  EXPECT_FATAL(exponential(89), "Overflow");
  EXPECT_FATAL(exponential(1000), "Overflow");
  EXPECT_EQ(store(exponential(-200)), 0.0f);  // too small: 0
  EXPECT_EQ(exponential(0), 1.0);
}

TEST(Arctangent, FiniteArgumentsOnly) {
  EXPECT_DOUBLE_EQ(arctangent(1), std::atan(1.0));
  EXPECT_DOUBLE_EQ(arctangent(-1e30), -std::atan(1e30));
  for (const double x : {kInf, -kInf, kNaN}) EXPECT_FATAL(arctangent(x), "Illegal function call");
}

TEST(SquareRoot, NegativeIsIllegal) {
  EXPECT_EQ(square_root(4), 2.0);
  EXPECT_EQ(square_root(0), 0.0);
  EXPECT_FATAL(square_root(-1e-30), "Illegal function call");
}

}  // namespace
