// Roots found at once: the basis of the directions left, and the roots against LAPACK's on the
// same matrix restricted to those directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/iter_direct.hpp"
#include "tests/support/eigenpairs.hpp"

namespace {

using analysis::DoubleVector;
using analysis::RootBasis;

double dot(const DoubleVector& u, const DoubleVector& w) {
  double sum = 0;
  for (std::size_t i = 1; i < u.size(); ++i) sum += u[i] * w[i];
  return sum;
}

// The basis holds C - m unit vectors orthogonal to each other and to the m earlier roots; with
// no earlier roots it is e1, e2, ... themselves.
TEST(DirectRoots, ComplementBasisIsOrthonormal) {
  const double h = 1 / std::sqrt(2.0);
  const std::vector<RootBasis> earlier_cases = {
      {},
      {{0, 0.5, 0.5, 0.5, 0.5}},
      {{0, h, -h, 0, 0}, {0, 0, 0, h, h}},
  };
  for (const RootBasis& earlier : earlier_cases) {
    const RootBasis basis = analysis::complement_basis(earlier, 4);
    ASSERT_EQ(basis.size(), 4 - earlier.size());
    for (std::size_t i = 0; i < basis.size(); ++i) {
      EXPECT_NEAR(dot(basis[i], basis[i]), 1, 1e-14);
      for (std::size_t j = 0; j < i; ++j) EXPECT_NEAR(dot(basis[i], basis[j]), 0, 1e-14);
      for (const DoubleVector& e : earlier) EXPECT_NEAR(dot(basis[i], e), 0, 1e-14);
      if (earlier.empty()) {
        EXPECT_EQ(basis[i][i + 1], 1);
      }
    }
  }
}

// A symmetric 4 x 4 matrix with roots of both signs, the first root (0.5, 0.5, 0.5, 0.5) taken
// as found: the three roots left by decreasing magnitude are the eigenpairs of P A P other than
// that direction, with P = I - uu', each vector's first element positive.
TEST(DirectRoots, AgreeWithLapackOnTheDirectionsLeft) {
  const std::vector<std::vector<double>> a = {
      {4, 1, -2, 0.5}, {1, -3, 0.25, 1}, {-2, 0.25, 2, -1}, {0.5, 1, -1, 1}};
  numeric::Matrix stored(4, 4);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) stored.at(i, j) = static_cast<float>(a[i - 1][j - 1]);
  }
  const RootBasis earlier = {{0, 0.5, 0.5, 0.5, 0.5}};
  const analysis::DirectRoots roots = analysis::find_roots_directly(stored, earlier, 3, 4);
  ASSERT_TRUE(roots.found);

  std::vector<std::vector<double>> pap(4, std::vector<double>(4));
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int l = 0; l < 4; ++l) {
        for (int m = 0; m < 4; ++m) {
          pap[i][j] += ((i == l) - 0.25) * double(static_cast<float>(a[l][m])) * ((m == j) - 0.25);
        }
      }
    }
  }
  std::vector<testing_support::Eigenpair> pairs = testing_support::eigenpairs(pap);
  pairs.erase(std::min_element(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
    return std::fabs(x.value) < std::fabs(y.value);
  }));
  ASSERT_EQ(roots.eigenvalues.size(), 3u);
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_NEAR(roots.eigenvalues[r], pairs[r].value, 1e-6) << "root " << r;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(roots.vectors[r][i + 1], pairs[r].vector[i], 1e-6) << "root " << r << " " << i;
    }
  }
  // More roots than directions left: not found.
  EXPECT_FALSE(analysis::find_roots_directly(stored, earlier, 4, 4).found);
}

}  // namespace
