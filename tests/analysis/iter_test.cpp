// iter on the size-projected correlation matrix: its roots against an independent symmetric
// eigensolver, the form of the vectors it stores, and its restarts from other start vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/iter.hpp"
#include "analysis/size_component.hpp"
#include "tests/analysis/size_projection_run.hpp"
#include "tests/analysis/stage_run.hpp"
#include "textio/fatal.hpp"

namespace size_projection_tests {
namespace {

class IterOnExample : public ::testing::TestWithParam<std::string> {};

// Components 2 to C are the eigenpairs of QRQ other than the size direction (eigenvalue 0), in
// order of decreasing magnitude; the vectors agree up to sign, fixed by a positive first element.
TEST_P(IterOnExample, AgreesWithSymmetricEigensolver) {
  Prepared p(example(GetParam()), 0);
  p.run().K = p.run().C;
  p.correlate();
  const auto pairs = eigenpairs(p.project());
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  const int c = p.cols();
  EXPECT_NEAR(pairs.back().value, 0, 1e-5);  // the size direction
  for (int k = 2; k <= c; ++k) {
    const Eigenpair& expected = pairs[static_cast<std::size_t>(k - 2)];
    EXPECT_NEAR(p.run().eigenvalues.at(k), expected.value, 1e-4) << "component " << k;
    for (int i = 1; i <= c; ++i) {
      EXPECT_NEAR(p.run().vectors.at(i, k), expected.vector[static_cast<std::size_t>(i - 1)], 1e-4)
          << "component " << k << ", variable " << i;
    }
  }
}

// Every stored eigenvector has unit length and a positive first element; the size vector keeps
// 1/sqrt(C) in every element.
TEST_P(IterOnExample, StoredVectorsAreUnitWithPositiveFirstElement) {
  Prepared p(example(GetParam()), 0);
  p.run().K = p.run().C;
  p.correlate();
  p.project();
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  const int c = p.cols();
  for (int k = 1; k <= c; ++k) {
    double length = 0;
    for (int i = 1; i <= c; ++i)
      length += double(p.run().vectors.at(i, k)) * p.run().vectors.at(i, k);
    EXPECT_NEAR(std::sqrt(length), 1, 1e-6) << "component " << k;
    EXPECT_GT(p.run().vectors.at(1, k), 0) << "component " << k;
  }
  for (int i = 1; i <= c; ++i) {
    EXPECT_FLOAT_EQ(p.run().vectors.at(i, 1), static_cast<float>(1 / std::sqrt(double(c))));
  }
}

// K below C completes roots while k < K: K = 1 none, K = 2.5 roots 2 and 3; the rest stay 0.
TEST_P(IterOnExample, RootsWhileBelowK) {
  for (const float k : {1.0f, 0.0f, -2.0f, 2.5f}) {
    Prepared p(example(GetParam()), k);
    p.correlate();
    p.project();
    ASSERT_TRUE(analysis_tests::iterate(p.run()));
    const int c = p.cols();
    const int last = k == 2.5f ? std::min(3, c) : 1;
    for (int j = 2; j <= c; ++j) {
      EXPECT_EQ(p.run().eigenvalues.at(j) != 0, j <= last) << "K " << k << ", component " << j;
      EXPECT_EQ(p.run().vectors.at(1, j) != 0, j <= last) << "K " << k << ", component " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, IterOnExample, ::testing::ValuesIn(example_names()),
                         [](const auto& test) { return test.param; });

// With two variables QRQ sends the all-ones start to exactly zero; the root starts again from
// (1, -1) and finds (1, -1)/sqrt 2 with eigenvalue 1 - r.
TEST(Iter, TwoVariablesRestartFromAlternatingVector) {
  const Rows data = {{2, 2}, {1, 0.5}, {0.5, 1}, {3, 2.5}, {1.5, 1.2}};
  Prepared p(data, 2);
  p.correlate();
  const double r = p.run().work.at(1, 2);
  p.project();
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  EXPECT_NEAR(p.run().eigenvalues.at(1), 1 + r, 1e-6);
  EXPECT_NEAR(p.run().eigenvalues.at(2), 1 - r, 1e-6);
  EXPECT_NEAR(p.run().vectors.at(1, 2), 1 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(p.run().vectors.at(2, 2), -1 / std::sqrt(2.0), 1e-6);
}

// When every start vector gives a first element of exactly zero (a zero working matrix, from
// variables that all correlate 1), the division fails as 0/0: "Overflow".
TEST(Iter, EveryStartZeroIsOverflow) {
  const Rows data = {{1, 2, 4}, {2, 4, 16}, {4, 8, 64}, {3, 6, 36}};
  Prepared p(data, 3);
  p.correlate();
  p.project();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) p.run().work.at(i, j) = 0;
  try {
    analysis_tests::iterate(p.run());
    ADD_FAILURE() << "no failure";
  } catch (const numeric::FatalError& error) {
    EXPECT_EQ(error.message, "Overflow");
  }
}

// Eigenvalues 1 and -1 of equal magnitude: the change measure falls towards 2 and then stays
// there, in single and in double precision, so from the 100th iteration on roots 2 and 3 are
// found at once, from the eigenpairs of the matrix on the directions orthogonal to root 1 (the
// size vector), with their line in the report.
TEST(Iter, RootsThatDoNotConvergeAreFoundDirectly) {
  Prepared p({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {2, 2, 2.5}}, 3);
  p.correlate();
  analysis_tests::set_size_component(p.run());
  p.run().work.fill(0);
  p.run().work.at(1, 1) = 1;
  p.run().work.at(2, 2) = -1;
  p.run().work.at(3, 3) = 0.5f;
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  EXPECT_EQ(p.report_text(), "ROOTS  2 TO  3 FOUND DIRECTLY: THE ITERATION DOES NOT CONVERGE\r\n");

  // P A P with P = I - uu': u is its eigenvector of eigenvalue 0, the other two are the roots.
  const double d[] = {1, -1, 0.5};
  Rows pap(3, std::vector<double>(3));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int l = 0; l < 3; ++l) {
        pap[i][j] += ((i == l) - 1.0 / 3) * d[l] * ((l == j) - 1.0 / 3);
      }
    }
  }
  std::vector<Eigenpair> pairs = eigenpairs(pap);
  pairs.erase(std::find_if(pairs.begin(), pairs.end(),
                           [](const Eigenpair& e) { return std::fabs(e.value) < 1e-12; }));
  for (int k = 2; k <= 3; ++k) {
    const Eigenpair& expected = pairs[static_cast<std::size_t>(k - 2)];
    EXPECT_NEAR(p.run().eigenvalues.at(k), expected.value, 1e-6) << "root " << k;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(p.run().vectors.at(i, k), expected.vector[static_cast<std::size_t>(i - 1)], 1e-6)
          << "root " << k << ", element " << i;
    }
  }
}

}  // namespace
}  // namespace size_projection_tests
