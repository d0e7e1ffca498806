// General components' scores: size from the standardized log values, shape from the same values
// centred on each observation's mean.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/component_scores.hpp"
#include "tests/analysis/gencomp_run.hpp"

namespace {

constexpr auto kGeneralComponents = analysis::SizeRemoval::deflation;
constexpr auto kSizeProjection = analysis::SizeRemoval::projection;
using gencomp_tests::complete;
using gencomp_tests::prepare;
using gencomp_tests::ReportChannel;
using gencomp_tests::Rows;

const Rows kCorrelations = {
    {1, 0.3, 0.3, 0.9}, {0.3, 1, 0.2, 0.2}, {0.3, 0.2, 1, 0.3}, {0.9, 0.2, 0.3, 1}};

// Standardized log values of six observations on the four variables.
const Rows kStandardized = {{0.25, -1.5, 0.75, 0.5},   {-0.8, 0.3, 1.1, -0.2},
                            {1.5, 1.25, -0.5, 0.125},  {-0.4, -0.9, -1.3, 0.6},
                            {0.61, 0.17, 0.29, -1.43}, {-1.16, 0.68, -0.34, 0.4}};

class GeneralScores : public ::testing::Test {
 protected:
  // A run with components 1 to k of kCorrelations and `z` as its standardized values; the scores
  // are computed into the working matrix.
  static void score(analysis_tests::StageRun& run, const Rows& z, float k) {
    prepare(run, kCorrelations, k);
    ASSERT_TRUE(complete(run));
    const int rows = static_cast<int>(z.size());
    run.R = static_cast<float>(rows);
    run.data = numeric::Matrix(run.R, run.C);
    run.work = numeric::Matrix(run.R, run.C);
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= 4; ++j) run.data.at(i, j) = static_cast<float>(z[i - 1][j - 1]);
    }
    analysis_tests::compute_scores(run);
  }

  ReportChannel report_;
};

TEST_F(GeneralScores, EqualValuesScoreZeroOnShapeComponents) {
  const Rows z = {{0.5, 0.5, 0.5, 0.5},
                  {-1.25, -1.25, -1.25, -1.25},
                  {0.7, 0.7, 0.7, 0.7},
                  {-2.3, -2.3, -2.3, -2.3}};
  analysis_tests::StageRun general(kGeneralComponents);
  analysis_tests::StageRun projected(kSizeProjection);
  score(general, z, 4);
  score(projected, z, 4);
  for (int i = 1; i <= 4; ++i) {
    // Size: 1/√C times the sum, as with the projection.
    EXPECT_EQ(general.work.at(i, 1), projected.work.at(i, 1)) << i;
    EXPECT_NEAR(general.work.at(i, 1), 2 * z[i - 1][0], 1e-5) << i;
    for (int j = 2; j <= 4; ++j) EXPECT_NEAR(general.work.at(i, j), 0, 1e-6) << i << "," << j;
  }
  // Values whose mean is exact centre to exactly zero.
  for (int j = 2; j <= 4; ++j) {
    EXPECT_EQ(general.work.at(1, j), 0) << j;
    EXPECT_EQ(general.work.at(2, j), 0) << j;
  }
}

TEST_F(GeneralScores, ShiftingOneObservationChangesOnlyItsSizeScore) {
  Rows shifted = kStandardized;
  for (double& value : shifted[2]) value += 0.75;
  analysis_tests::StageRun before(kGeneralComponents);
  analysis_tests::StageRun after(kGeneralComponents);
  score(before, kStandardized, 4);
  score(after, shifted, 4);
  for (int i = 1; i <= 6; ++i) {
    if (i == 3) continue;
    for (int j = 1; j <= 4; ++j)
      EXPECT_EQ(after.work.at(i, j), before.work.at(i, j)) << i << "," << j;
  }
  EXPECT_NEAR(after.work.at(3, 1) - before.work.at(3, 1), 0.75 * 4 / 2, 1e-5);
  for (int j = 2; j <= 4; ++j) EXPECT_NEAR(after.work.at(3, j), before.work.at(3, j), 1e-6) << j;
}

// The shape scores are those of the centred values; the size score is that of the values
// themselves, as with the projection. Components after K score exactly zero.
TEST_F(GeneralScores, ShapeScoresComeFromCentredValues) {
  for (const float k : {4.0f, 2.0f}) {
    analysis_tests::StageRun run(kGeneralComponents);
    score(run, kStandardized, k);
    for (int i = 1; i <= 6; ++i) {
      const auto& z = kStandardized[i - 1];
      const double mean = (z[0] + z[1] + z[2] + z[3]) / 4;
      double size = 0;
      for (int l = 1; l <= 4; ++l) size += z[l - 1] * run.vectors.at(l, 1);
      EXPECT_NEAR(run.work.at(i, 1), size, 1e-5) << i;
      for (int j = 2; j <= 4; ++j) {
        double shape = 0;
        for (int l = 1; l <= 4; ++l) shape += (z[l - 1] - mean) * run.vectors.at(l, j);
        EXPECT_NEAR(run.work.at(i, j), shape, 1e-5) << i << "," << j;
        if (static_cast<float>(j) > k) {
          EXPECT_EQ(run.work.at(i, j), 0) << i << "," << j;
        }
      }
      // The standardized values are left centred on each observation.
      double left = 0;
      for (int l = 1; l <= 4; ++l) left += run.data.at(i, l);
      EXPECT_NEAR(left, 0, 1e-6) << i;
    }
  }
}

}  // namespace
