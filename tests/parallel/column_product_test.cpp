// The iteration's product y = A x, from A laid out in blocks of rows, is bit for bit the plain loop
// that stores every partial sum, on 1, 2 and 7 threads: at every size up to two blocks and a
// bit (each height of a short block, whose last rows go through a mask, and the whole blocks
// that take over from it at 32 rows), and on either side of the size where the product leaves
// the calling thread for the blocks shared over the threads.
#include "numeric/column_product.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/parallel.hpp"

namespace {

// A with widely spread magnitudes so that every rounding shows.
numeric::Matrix random_matrix(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::uniform_int_distribution<int> exponent(-20, 20);
  numeric::Matrix a(static_cast<float>(n), static_cast<float>(n));
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) a.at(i, j) = std::ldexp(value(random), exponent(random));
  }
  return a;
}

// A laid out for the products, in storage dimensioned as the iteration's (n by n).
numeric::Matrix laid_out(const numeric::Matrix& a, int n) {
  numeric::Matrix blocks(static_cast<float>(n), static_cast<float>(n));
  numeric::lay_out_by_blocks(a, blocks, n);
  return blocks;
}

// Y(i) = Y(i) + A(i, j) X(j) for j = 1..n, in double, stored after every term.
__attribute__((optimize("no-tree-vectorize"))) std::vector<float> plain_product(
    const numeric::Matrix& a, const std::vector<float>& x, int n) {
  std::vector<float> y(n + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      y[i] = static_cast<float>(static_cast<double>(x[j]) * a.at(i, j) + y[i]);
    }
  }
  return y;
}

class ColumnProduct : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }
};

TEST_P(ColumnProduct, AsThePlainLoop) {
  constexpr int kBlock = numeric::kProductBlockRows;
  std::vector<int> sizes;
  for (int n = 1; n <= 2 * kBlock + 5; ++n) sizes.push_back(n);
  for (int n : {301, 1000}) sizes.push_back(n);
  for (int n : sizes) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const numeric::Matrix a = random_matrix(n, static_cast<unsigned>(n));
    std::mt19937 random(99);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> x(n + 1, 0.0f);
    for (int j = 1; j <= n; ++j) x[j] = value(random);
    // Bytes either side of y's rows 1..n stay as they were.
    std::vector<float> y(n + 2, 7.0f);
    numeric::multiply_by_columns(laid_out(a, n), x.data(), y.data(), n);
    const std::vector<float> expected = plain_product(a, x, n);
    EXPECT_EQ(y[0], 7.0f);
    EXPECT_EQ(y[n + 1], 7.0f);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "row " << i;
    }
  }
}

// The product with the running sum formed beside it: the product's bits as above, and the sum
// stored after every term in order, at the same sizes.
TEST_P(ColumnProduct, AddingAsThePlainLoops) {
  constexpr int kBlock = numeric::kProductBlockRows;
  for (int n = 1; n <= 2 * kBlock + 5; ++n) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const numeric::Matrix a = random_matrix(n, static_cast<unsigned>(n) + 500);
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-30, 5);
    std::vector<float> x(n + 1, 0.0f);
    std::vector<double> terms(n + 1, 0.0);
    for (int j = 1; j <= n; ++j) {
      x[j] = value(random);
      terms[j] = std::ldexp(std::fabs(double(value(random))), exponent(random));
    }
    const float start = 0.375f;
    float expected_sum = start;
    for (int j = 1; j <= n; ++j) expected_sum = static_cast<float>(terms[j] + expected_sum);
    std::vector<float> y(n + 2, 7.0f);
    const float sum = numeric::multiply_by_columns_adding(laid_out(a, n), x.data(), y.data(), n,
                                                          terms.data(), start);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sum), std::bit_cast<std::uint32_t>(expected_sum));
    const std::vector<float> expected = plain_product(a, x, n);
    EXPECT_EQ(y[n + 1], 7.0f);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "row " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ColumnProduct, ::testing::Values(1, 2, 7));

}  // namespace
