// General components: isometric size forced as component 1 and deflated from the correlation
// matrix, the remaining components found by iter in the residual.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/results_report.hpp"
#include "numeric/arith.hpp"
#include "tests/analysis/gencomp_run.hpp"

namespace {

constexpr auto kGeneralComponents = analysis::SizeRemoval::deflation;
constexpr auto kSizeProjection = analysis::SizeRemoval::projection;
using gencomp_tests::column;
using gencomp_tests::complete;
using gencomp_tests::eigenpairs;
using gencomp_tests::prepare;
using gencomp_tests::ReportChannel;
using gencomp_tests::Rows;
using gencomp_tests::size_residual;

// Correlations 0.8 (variables 1, 2), 0.2 (1, 3) and 0.5 (2, 3): row sums 2.0, 2.3 and 1.7, so
// the size vector is no eigenvector and E(1) = 6 / 3 = 2.
const Rows kUnequalRowSums = {{1, 0.8, 0.2}, {0.8, 1, 0.5}, {0.2, 0.5, 1}};

// A positive definite matrix whose residual has eigenvalues of about 2.61, -0.246 and 0.1, so
// that root 3 is negative and clearly dominant after root 2.
const Rows kNegativeRoot = {{1, 0.9, -0.8}, {0.9, 1, -0.8}, {-0.8, -0.8, 1}};

class GeneralComponents : public ::testing::Test {
 protected:
  ReportChannel report_;
};

TEST_F(GeneralComponents, RootOneIsDeflatedFromTheCorrelationMatrix) {
  analysis_tests::StageRun run(kGeneralComponents);
  prepare(run, kUnequalRowSums, 1);
  ASSERT_TRUE(complete(run));

  EXPECT_NEAR(run.eigenvalues.at(1), 2.0, 1e-6);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(run.vectors.at(i, 1), 1 / std::sqrt(3.0), 1e-7) << i;
    for (int j = 2; j <= 3; ++j) EXPECT_EQ(run.vectors.at(i, j), 0) << i << "," << j;
  }
  // Residual: 1/3 on the diagonal, r - 2/3 off it.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const double expected = i == j ? 1.0 / 3 : kUnequalRowSums[i - 1][j - 1] - 2.0 / 3;
      EXPECT_NEAR(run.work.at(i, j), expected, 1e-6) << i << "," << j;
    }
  }
  // The residual does not send the all-ones vector to zero.
  const double image[] = {0, 0.3, -0.3};
  for (int i = 1; i <= 3; ++i) {
    double sum = 0;
    for (int j = 1; j <= 3; ++j) sum += run.work.at(i, j);
    EXPECT_NEAR(sum, image[i - 1], 1e-6) << i;
  }
}

TEST_F(GeneralComponents, IdentityLeavesTheProjector) {
  const Rows identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  analysis_tests::StageRun run(kGeneralComponents);
  prepare(run, identity, 1);
  ASSERT_TRUE(complete(run));
  EXPECT_NEAR(run.eigenvalues.at(1), 1.0, 1e-6);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      EXPECT_NEAR(run.work.at(i, j), (i == j ? 1.0 : 0.0) - 0.25, 1e-6) << i << "," << j;
    }
  }
}

// Components 2 to K are the leading eigenpairs (by magnitude) of the residual.
TEST_F(GeneralComponents, LaterRootsAreEigenpairsOfTheResidual) {
  for (const Rows& r : {kUnequalRowSums, kNegativeRoot}) {
    analysis_tests::StageRun run(kGeneralComponents);
    prepare(run, r, 3);
    ASSERT_TRUE(complete(run));
    const auto pairs = eigenpairs(size_residual(r));
    for (int k = 2; k <= 3; ++k) {
      EXPECT_NEAR(run.eigenvalues.at(k), pairs[k - 2].value, 1e-4) << "root " << k;
      const auto v = column(run.vectors, k, 3);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], pairs[k - 2].vector[i], 1e-3) << k << "," << i;
      EXPECT_GT(v[0], 0);
    }
  }
}

TEST_F(GeneralComponents, NegativeRootIsDeflatedWithItsValueAndReportedAsTiny) {
  analysis_tests::StageRun run(kGeneralComponents);
  prepare(run, kNegativeRoot, 3);
  ASSERT_TRUE(complete(run));
  const float found = run.eigenvalues.at(3);
  EXPECT_NEAR(found, -0.2458, 1e-3);

  // Deflated with the negative value: only the unfound root (about 0.1) is left in the matrix.
  Rows left(3, std::vector<double>(3));
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) left[i - 1][j - 1] = run.work.at(i, j);
  }
  const auto rest = eigenpairs(left);
  EXPECT_NEAR(rest[0].value, 0.1, 1e-4);
  EXPECT_NEAR(rest[1].value, 0.0, 1e-4);
  EXPECT_NEAR(rest[2].value, 0.0, 1e-4);

  analysis_tests::complete_eigenvalues(run);
  EXPECT_EQ(run.eigenvalues.at(3), 1.0E-8f);
  // K = C: percentages of the sum of the eigenvalues as reported, which exceeds C.
  const double total = double(run.eigenvalues.at(1)) + run.eigenvalues.at(2) + 1.0E-8;
  EXPECT_GT(total, 3.0);
  EXPECT_NEAR(run.percent.at(2), run.eigenvalues.at(2) * 100 / total, 1e-4);
  EXPECT_NEAR(run.percent.at(3), 1e-6 / total, 1e-12);
  EXPECT_NEAR(run.cumulative.at(3), 100, 1e-4);
}

// Both methods fix the same size component; from component 2 on they factor different matrices.
TEST_F(GeneralComponents, SameSizeComponentAsProjectionDifferentShapeComponents) {
  for (const Rows& r : {kUnequalRowSums, kNegativeRoot}) {
    analysis_tests::StageRun general(kGeneralComponents);
    analysis_tests::StageRun projected(kSizeProjection);
    prepare(general, r, 3);
    prepare(projected, r, 3);
    ASSERT_TRUE(complete(general));
    ASSERT_TRUE(complete(projected));
    EXPECT_EQ(general.eigenvalues.at(1), projected.eigenvalues.at(1));
    EXPECT_EQ(column(general.vectors, 1, 3), column(projected.vectors, 1, 3));

    double difference = 0;
    for (int i = 1; i <= 3; ++i)
      difference += std::fabs(general.vectors.at(i, 2) - projected.vectors.at(i, 2));
    EXPECT_GT(difference, 0.01);
    EXPECT_GT(std::fabs(general.eigenvalues.at(2) - projected.eigenvalues.at(2)), 0.01);
    // The projection's component 2 is orthogonal to size; the general one is not.
    double along_size = 0;
    for (int i = 1; i <= 3; ++i) along_size += projected.vectors.at(i, 2);
    EXPECT_NEAR(along_size, 0, 1e-5);
    along_size = 0;
    for (int i = 1; i <= 3; ++i) along_size += general.vectors.at(i, 2);
    EXPECT_GT(std::fabs(along_size), 0.01);
  }
}

// C = 2: both rows of the residual hold the same two values, so root 2 converges at once to the
// all-ones direction with the residue (1 + r) - E(1) as its eigenvalue, reported as 1.0E-8 when
// it is not positive. When that residue is exactly zero (as for r = 257/4096 and r = -0.5), the
// root starts again from (1, -1) and finds the shape direction with eigenvalue 1 - r.
TEST_F(GeneralComponents, TwoVariables) {
  const float unit = numeric::store(1 / double(numeric::store(std::sqrt(2.0))));
  int zero = 0, nonzero = 0;
  for (const double r : {0.25, 0.5, 0.9, 257 / 4096.0, -0.5, -0.9}) {
    const Rows correlations = {{1, r}, {r, 1}};
    analysis_tests::StageRun residual_only(kGeneralComponents);
    prepare(residual_only, correlations, 1);
    ASSERT_TRUE(complete(residual_only));
    const numeric::Matrix& a = residual_only.work;
    ASSERT_EQ(a.at(1, 1), a.at(2, 2)) << r;
    ASSERT_EQ(a.at(1, 2), a.at(2, 1)) << r;
    EXPECT_NEAR(a.at(1, 1), (1 - r) / 2, 1e-6) << r;
    EXPECT_NEAR(a.at(1, 2), -(1 - r) / 2, 1e-6) << r;
    // The first element of the first product of root 2, summed as iter sums it.
    const float residue = numeric::store(double(a.at(1, 2)) + numeric::store(double(a.at(1, 1))));

    analysis_tests::StageRun run(kGeneralComponents);
    prepare(run, correlations, 2);
    ASSERT_TRUE(complete(run)) << r;
    if (residue != 0) {
      nonzero += 1;
      EXPECT_EQ(run.eigenvalues.at(2), residue) << r;
      EXPECT_EQ(run.vectors.at(1, 2), unit) << r;
      EXPECT_EQ(run.vectors.at(2, 2), unit) << r;
      analysis_tests::complete_eigenvalues(run);
      EXPECT_EQ(run.eigenvalues.at(2), residue > 0 ? residue : 1.0E-8f) << r;
    } else {
      zero += 1;
      EXPECT_NEAR(run.eigenvalues.at(2), 1 - r, 1e-6) << r;
      EXPECT_EQ(run.vectors.at(1, 2), unit) << r;
      EXPECT_EQ(run.vectors.at(2, 2), -unit) << r;
    }
  }
  // The table reaches both cases.
  EXPECT_EQ(zero, 2);
  EXPECT_EQ(nonzero, 4);
}

}  // namespace
