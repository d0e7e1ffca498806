// Column statistics and the correlation matrix of the size projection's first stages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/analysis/size_projection_run.hpp"

namespace size_projection_tests {
namespace {

class CorrelationOfExample : public ::testing::TestWithParam<std::string> {};

// Exactly symmetric with an exact unit diagonal, and each entry the product-moment correlation
// of the logs computed independently in double precision.
TEST_P(CorrelationOfExample, SymmetricUnitDiagonalAndPearson) {
  const Rows data = example(GetParam());
  Prepared p(data, 1);
  p.correlate();
  const int c = p.cols();
  const std::size_t n = data.size();
  for (int j = 1; j <= c; ++j) {
    EXPECT_EQ(p.run().work.at(j, j), 1.0f) << "diagonal " << j;
    for (int k = 1; k <= c; ++k) {
      EXPECT_EQ(p.run().work.at(j, k), p.run().work.at(k, j)) << j << ", " << k;
      if (j == k) continue;
      double mx = 0, my = 0;
      for (const auto& row : data) {
        mx += std::log(row[j - 1]) / double(n);
        my += std::log(row[k - 1]) / double(n);
      }
      double sxy = 0, sxx = 0, syy = 0;
      for (const auto& row : data) {
        const double dx = std::log(row[j - 1]) - mx, dy = std::log(row[k - 1]) - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
      }
      EXPECT_NEAR(p.run().work.at(j, k), sxy / std::sqrt(sxx * syy), 1e-5) << j << ", " << k;
    }
  }
}

// The standardized logs have mean 0 and deviation 1 (divisor R - 1); the raw statistics are
// those of the data values.
TEST_P(CorrelationOfExample, StandardizedAndRawStatistics) {
  const Rows data = example(GetParam());
  Prepared p(data, 1);
  p.correlate();
  const int r = p.rows();
  for (int j = 1; j <= p.cols(); ++j) {
    double sum = 0, squares = 0, raw = 0;
    for (int i = 1; i <= r; ++i) {
      sum += p.run().data.at(i, j);
      squares += double(p.run().data.at(i, j)) * p.run().data.at(i, j);
      raw += data[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
    EXPECT_NEAR(sum / r, 0, 1e-5);
    // The log deviation comes from single-precision sums of squares less the squared sum, which
    // lose a few digits when the logs lie far from 0 (the crabs): 1e-3, not 1e-6.
    EXPECT_NEAR(squares / (r - 1), 1, 1e-3);
    EXPECT_NEAR(p.run().raw_mean.at(j), raw / r, 1e-4 * raw / r);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, CorrelationOfExample, ::testing::ValuesIn(example_names()),
                         [](const auto& test) { return test.param; });

// Positive multiples in raw values are a shift in logs: r = 1 up to rounding; a reversed
// pattern gives -1.
TEST(Correlation, MultiplesCorrelateOne) {
  const Rows data = {
      {1.5, 4.5, 1 / 1.5}, {2.25, 6.75, 1 / 2.25}, {3.1, 9.3, 1 / 3.1}, {0.7, 2.1, 1 / 0.7}};
  Prepared p(data, 1);
  p.correlate();
  EXPECT_NEAR(p.run().work.at(1, 2), 1, 1e-6);
  EXPECT_NEAR(p.run().work.at(1, 3), -1, 1e-6);
  EXPECT_NEAR(p.run().work.at(2, 3), -1, 1e-6);
}

// Raw values 1, 2, 3: mean 2 and deviation 1 with divisor R - 1.
TEST(Correlation, RawDeviationUsesRMinusOne) {
  Prepared p({{1, 5}, {2, 7}, {3, 6}}, 1);
  p.correlate();
  EXPECT_NEAR(p.run().raw_mean.at(1), 2, 1e-6);
  EXPECT_NEAR(p.run().raw_sd.at(1), 1, 1e-6);
}

// One variable: the pair loop is empty and the matrix is the single entry 1.
TEST(Correlation, OneVariable) {
  Prepared p({{1}, {2}, {4}}, 1);
  p.correlate();
  EXPECT_EQ(p.run().work.at(1, 1), 1.0f);
}

}  // namespace
}  // namespace size_projection_tests
