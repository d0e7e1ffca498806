// The optimal assignment against every permutation, on tables where the greedy choice is wrong
// and on random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "sizepca/inference/assignment.hpp"

namespace {

using sizepca::inference::best_assignment;

double total(const std::vector<double>& gains, int n, const std::vector<int>& columns) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += gains[static_cast<std::size_t>(i * n + columns[i])];
  return sum;
}

// The best total over all n! assignments.
double best_total(const std::vector<double>& gains, int n) {
  std::vector<int> columns(static_cast<std::size_t>(n));
  std::iota(columns.begin(), columns.end(), 0);
  double best = -1e300;
  do {
    best = std::max(best, total(gains, n, columns));
  } while (std::next_permutation(columns.begin(), columns.end()));
  return best;
}

bool is_permutation_of_columns(std::vector<int> columns) {
  std::sort(columns.begin(), columns.end());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] != static_cast<int>(i)) return false;
  }
  return true;
}

TEST(Assignment, BeatsTheGreedyChoice) {
  // Greedy takes 0.9 (row 0 to column 0) and is left with 0.1: 1.0 in all. The best is
  // 0.8 + 0.85 = 1.65.
  const std::vector<double> gains = {0.9, 0.8,  //
                                     0.85, 0.1};
  EXPECT_EQ(best_assignment(gains, 2), (std::vector<int>{1, 0}));
}

TEST(Assignment, SmallCases) {
  struct Case {
    int n;
    std::vector<double> gains;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {1, {0.3}, {0}},
      {2, {1, 0, 0, 1}, {0, 1}},
      {2, {0, 1, 1, 0}, {1, 0}},
      {3, {0.1, 0.2, 0.95, 0.9, 0.3, 0.2, 0.2, 0.8, 0.1}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(best_assignment(c.gains, c.n), c.expected) << "n = " << c.n;
  }
}

TEST(Assignment, RandomTablesReachTheBestTotal) {
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> cosine(0, 1);
  for (int n = 1; n <= 7; ++n) {
    for (int round = 0; round < 40; ++round) {
      std::vector<double> gains(static_cast<std::size_t>(n * n));
      // Some rounds have ties, as |cosines| of exactly 0 or 1 give.
      for (double& gain : gains)
        gain = round % 4 == 0 ? std::round(cosine(engine)) : cosine(engine);
      const std::vector<int> assigned = best_assignment(gains, n);
      ASSERT_TRUE(is_permutation_of_columns(assigned)) << "n = " << n << ", round " << round;
      EXPECT_NEAR(total(gains, n, assigned), best_total(gains, n), 1e-12)
          << "n = " << n << ", round " << round;
    }
  }
}

}  // namespace
