// VUZEDI's sums, formed a row of pairs at a time with the vector kernel on 1, 2 and 7 threads,
// are bit for bit the sums of the plain loop that stores every partial sum.
#include "vuzedi/cross_products.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "numeric/parallel.hpp"

namespace {

numeric::Matrix random_matrix(int rows, int cols, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, 0.7f);
  numeric::Matrix matrix(static_cast<float>(rows), static_cast<float>(cols));
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) matrix.at(i, j) = value(random);
  }
  return matrix;
}

// S = S + A(i, k) B(j, k) for k = 1..variables, in double, stored after every term.
float plain_sum(const numeric::Matrix& first, const numeric::Matrix& second, int i, int j,
                int variables) {
  float sum = 0;
  for (int k = 1; k <= variables; ++k) {
    sum = static_cast<float>(static_cast<double>(first.at(i, k)) * second.at(j, k) + sum);
  }
  return sum;
}

struct Shape {
  int first_rows, second_rows, variables, second_columns;
};

class CrossProducts : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }
};

TEST_P(CrossProducts, AsThePlainLoop) {
  const Shape shapes[] = {{1, 1, 1, 1},  {2, 2, 2, 2},       {2, 3, 1, 4},
                          {3, 17, 2, 2}, {13, 1001, 37, 40}, {9, 33, 301, 301}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(testing::Message()
                 << shape.first_rows << " x " << shape.second_rows << " over " << shape.variables);
    const numeric::Matrix first = random_matrix(shape.first_rows, shape.variables, 1);
    const numeric::Matrix second = random_matrix(shape.second_rows, shape.second_columns, 2);
    const std::vector<float> by_variable =
        vuzedi::variables_by_row(second, shape.second_rows, shape.variables);
    // The rows in two blocks, the second starting at row 2 when there is one.
    const int split = shape.first_rows > 1 ? 1 : shape.first_rows;
    std::vector<float> sums;
    for (const auto& [first_row, rows] :
         {std::pair{1, split}, std::pair{split + 1, shape.first_rows - split}}) {
      if (rows == 0) continue;
      vuzedi::form_cross_products(first, by_variable, first_row, rows, shape.second_rows,
                                  shape.variables, sums);
      ASSERT_EQ(sums.size(), static_cast<std::size_t>(rows) * shape.second_rows);
      for (int r = 0; r < rows; ++r) {
        for (int j = 1; j <= shape.second_rows; ++j) {
          const float expected = plain_sum(first, second, first_row + r, j, shape.variables);
          const float got = sums[static_cast<std::size_t>(r) * shape.second_rows + j - 1];
          ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
              << "pair " << first_row + r << ", " << j << ": " << got << " against " << expected;
        }
      }
    }
  }
}

// A partial sum beyond the float range leaves its pair's sum non-finite, and only its pair's.
TEST_P(CrossProducts, AnOverflowStaysInItsPair) {
  numeric::Matrix first = random_matrix(3, 5, 3);
  numeric::Matrix second = random_matrix(4, 5, 4);
  first.at(2, 3) = 3e38f;
  for (int j = 1; j <= 4; ++j) second.at(j, 3) = j % 2 == 1 ? 2.0f : 0.5f;
  const std::vector<float> by_variable = vuzedi::variables_by_row(second, 4, 5);
  std::vector<float> sums;
  vuzedi::form_cross_products(first, by_variable, 1, 3, 4, 5, sums);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const bool overflows = i == 2 && j % 2 == 1;
      EXPECT_EQ(std::isfinite(sums[(i - 1) * 4 + j - 1]), !overflows) << i << ", " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, CrossProducts, ::testing::Values(1, 2, 7));

}  // namespace
