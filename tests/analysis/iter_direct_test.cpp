// Roots found at once: the basis of the directions left, and the roots against LAPACK's on the
// same matrix restricted to those directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/iter_direct.hpp"
#include "numeric/parallel.hpp"
#include "tests/support/eigenpairs.hpp"
#include "tests/textio/fatal_expect.hpp"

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

// The basis as the rule builds it, one unit vector after another: e(j) less its part along each
// earlier root in order and then along each basis vector kept so far, the whole pass twice,
// every dot product summed in index order; kept, scaled to unit length, when at least 1e-3 of
// its length is left, until it holds C - m vectors.
RootBasis basis_by_the_rule(const RootBasis& earlier, int cols) {
  RootBasis basis;
  for (int j = 1; j <= cols && basis.size() + earlier.size() < std::size_t(cols); ++j) {
    DoubleVector z(static_cast<std::size_t>(cols) + 1);
    z[static_cast<std::size_t>(j)] = 1;
    for (int pass = 0; pass < 2; ++pass) {
      for (const RootBasis* set : {&earlier, static_cast<const RootBasis*>(&basis)}) {
        for (const DoubleVector& b : *set) {
          const double along = dot(z, b);
          for (std::size_t i = 1; i < z.size(); ++i) z[i] -= along * b[i];
        }
      }
    }
    const double length = std::sqrt(dot(z, z));
    if (length < 1e-3) continue;
    for (std::size_t i = 1; i < z.size(); ++i) z[i] /= length;
    basis.push_back(z);
  }
  return basis;
}

// Every bit of the basis is the rule's: with no earlier roots, with directions of no special
// kind, with an earlier root along e(2) (whose unit vector is then left out), with one along
// the last unit vector, and at C = 1.
TEST(DirectRoots, ComplementBasisBitsAreTheRules) {
  std::vector<std::pair<RootBasis, int>> cases = {{{}, 1}, {{}, 6}};
  const int c = 9;
  RootBasis mixed;
  for (int k = 0; k < 3; ++k) {
    DoubleVector v(c + 1);
    for (int i = 1; i <= c; ++i) v[static_cast<std::size_t>(i)] = std::sin(1.7 * i * (k + 1));
    for (const DoubleVector& b : mixed) {
      const double along = dot(v, b);
      for (int i = 1; i <= c; ++i)
        v[static_cast<std::size_t>(i)] -= along * b[static_cast<std::size_t>(i)];
    }
    const double length = std::sqrt(dot(v, v));
    for (int i = 1; i <= c; ++i) v[static_cast<std::size_t>(i)] /= length;
    mixed.push_back(v);
  }
  cases.emplace_back(mixed, c);
  DoubleVector second(c + 1), last(c + 1);
  second[2] = 1;
  last[c] = 1;
  cases.push_back({{second}, c});
  cases.push_back({{mixed[0], last}, c});
  for (const auto& [earlier, cols] : cases) {
    SCOPED_TRACE(testing::Message() << earlier.size() << " earlier roots, C = " << cols);
    const RootBasis expected = basis_by_the_rule(earlier, cols);
    ASSERT_EQ(analysis::complement_basis(earlier, cols), expected);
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

// At C = 70 the products run in three blocks of columns on the threads: the roots left after one
// earlier root are still LAPACK's on P A P (P = I - uu'), and the same bits on any thread count.
TEST(DirectRoots, BlocksOfColumnsOnAnyThreadCount) {
  constexpr int kCols = 70;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> element(-1, 1);
  numeric::Matrix stored(kCols, kCols);
  for (int i = 1; i <= kCols; ++i) {
    for (int j = 1; j <= i; ++j) stored.at(i, j) = stored.at(j, i) = element(random);
  }
  DoubleVector u(kCols + 1, 1 / std::sqrt(double(kCols)));
  u[0] = 0;
  const RootBasis earlier = {u};
  const int count = kCols - 1;

  std::vector<std::vector<double>> pap(kCols, std::vector<double>(kCols));
  std::vector<std::vector<double>> ap(kCols, std::vector<double>(kCols));
  auto p = [&](int i, int j) { return (i == j) - u[i + 1] * u[j + 1]; };
  for (int i = 0; i < kCols; ++i) {
    for (int j = 0; j < kCols; ++j) {
      for (int l = 0; l < kCols; ++l) ap[i][j] += double(stored.at(i + 1, l + 1)) * p(l, j);
    }
  }
  for (int i = 0; i < kCols; ++i) {
    for (int j = 0; j < kCols; ++j) {
      for (int l = 0; l < kCols; ++l) pap[i][j] += p(i, l) * ap[l][j];
    }
  }
  std::vector<testing_support::Eigenpair> pairs = testing_support::eigenpairs(pap);
  // u itself, of eigenvalue 0, is not among the roots left.
  pairs.erase(std::max_element(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
    double along_x = 0, along_y = 0;
    for (int i = 0; i < kCols; ++i) {
      along_x += x.vector[i] * u[i + 1];
      along_y += y.vector[i] * u[i + 1];
    }
    return std::fabs(along_x) < std::fabs(along_y);
  }));

  std::vector<analysis::DirectRoots> found;
  for (const int threads : {1, 2, 7}) {
    numeric::set_thread_count(threads);
    found.push_back(analysis::find_roots_directly(stored, earlier, count, kCols));
  }
  numeric::set_thread_count(0);
  ASSERT_TRUE(found[0].found);
  ASSERT_EQ(found[0].eigenvalues.size(), std::size_t(count));
  for (int r = 0; r < count; ++r) {
    const auto at = static_cast<std::size_t>(r);
    EXPECT_NEAR(found[0].eigenvalues[at], pairs[at].value, 1e-5) << "root " << r;
    for (int i = 0; i < kCols; ++i) {
      EXPECT_NEAR(found[0].vectors[at][static_cast<std::size_t>(i) + 1], pairs[at].vector[i], 1e-4)
          << "root " << r << " element " << i;
    }
  }
  for (std::size_t t = 1; t < found.size(); ++t) {
    EXPECT_EQ(found[t].eigenvalues, found[0].eigenvalues) << "thread setting " << t;
    EXPECT_EQ(found[t].vectors, found[0].vectors) << "thread setting " << t;
  }
}

// The deflations by the direct roots in one pass give the bits of deflating A by one root after
// another, A(i, j) less V(i) V(j) E rounded to a float each time, on any thread count (C = 37:
// five tasks of rows, the last one short).
TEST(DirectRoots, DeflationInOnePassIsRootByRoot) {
  constexpr int kCols = 37;
  constexpr int kFirst = 3;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> element(-1, 1);
  numeric::Matrix start(kCols, kCols), vectors(kCols, kCols);
  numeric::Vector eigenvalues(kCols);
  for (int i = 1; i <= kCols; ++i) {
    for (int j = 1; j <= kCols; ++j) {
      start.at(i, j) = element(random);
      vectors.at(i, j) = element(random) / 6;
    }
    eigenvalues.at(i) = 4 * element(random);
  }
  numeric::Matrix expected = start;
  for (int col = kFirst; col <= kCols; ++col) {
    for (int i = 1; i <= kCols; ++i) {
      for (int j = 1; j <= kCols; ++j) {
        expected.at(i, j) = static_cast<float>(double(expected.at(i, j)) -
                                               double(vectors.at(i, col)) * vectors.at(j, col) *
                                                   double(eigenvalues.at(col)));
      }
    }
  }
  for (const int threads : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    numeric::set_thread_count(threads);
    numeric::Matrix a = start, transposed(kCols, kCols);
    numeric::Vector trial(kCols), image(kCols);
    const analysis::Eigenanalysis e{a, vectors, eigenvalues, transposed, trial, image};
    analysis::deflate_by_direct_roots(e, {kCols, kCols, false}, static_cast<float>(kFirst));
    for (int i = 1; i <= kCols; ++i) {
      for (int j = 1; j <= kCols; ++j) ASSERT_EQ(a.at(i, j), expected.at(i, j)) << i << ", " << j;
    }
  }
  numeric::set_thread_count(0);
}

// An element that a deflation takes beyond the float range is "Overflow", as when each term is
// stored, also when a later root's term would bring it back.
TEST(DirectRoots, DeflationBeyondTheFloatRangeIsOverflow) {
  constexpr int kCols = 3;
  numeric::Matrix a(kCols, kCols), vectors(kCols, kCols), transposed(kCols, kCols);
  numeric::Vector eigenvalues(kCols), trial(kCols), image(kCols);
  a.at(2, 3) = 3e38f;
  vectors.at(2, 2) = vectors.at(3, 2) = vectors.at(2, 3) = vectors.at(3, 3) = 1;
  eigenvalues.at(2) = -3e38f;  // 3e38 + 3e38 leaves the range
  eigenvalues.at(3) = 3e38f;   // and this would bring it back
  const analysis::Eigenanalysis e{a, vectors, eigenvalues, transposed, trial, image};
  EXPECT_FATAL(analysis::deflate_by_direct_roots(e, {kCols, kCols, false}, 2.0f), "Overflow");
}

}  // namespace
