// The size-free values: the standardized logs rebuilt from components 2 to C, back-transformed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "analysis/component_scores.hpp"
#include "analysis/results_report.hpp"
#include "analysis/size_free.hpp"
#include "numeric/parallel.hpp"
#include "tests/analysis/size_projection_run.hpp"

namespace size_projection_tests {
namespace {

// Stages through the scores, every component extracted.
void score(Prepared& p) {
  p.run().K = p.run().C;
  p.correlate();
  p.project();
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  analysis_tests::complete_eigenvalues(p.run());
  analysis_tests::form_loadings(p.run());
  p.run().work.fill(0);
  analysis_tests::compute_scores(p.run());
}

class SizeFreeOfExample : public ::testing::TestWithParam<std::string> {};

// With V orthonormal and column 1 the size vector, leaving component 1 out gives each
// standardized log less the mean of its observation's standardized logs.
TEST_P(SizeFreeOfExample, RebuildIsZLessItsRowMean) {
  Prepared p(example(GetParam()), 0);
  score(p);
  if (HasFatalFailure()) return;
  const int r = p.rows(), c = p.cols();
  Rows z(r, std::vector<double>(c));
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= c; ++j) z[i - 1][j - 1] = p.run().data.at(i, j);
  analysis_tests::rebuild_without_size(p.run());
  for (int i = 1; i <= r; ++i) {
    double mean = 0;
    for (int j = 1; j <= c; ++j) mean += z[i - 1][j - 1] / c;
    for (int j = 1; j <= c; ++j) {
      ASSERT_NEAR(p.run().data.at(i, j), z[i - 1][j - 1] - mean, 2e-4) << i << ", " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, SizeFreeOfExample, ::testing::ValuesIn(example_names()),
                         [](const auto& test) { return test.param; });

// Specimen 1 lies at the log means of every variable (the others come in pairs about it), so
// its standardized logs are all 0: its size-free values are 0 unscaled and the raw means scaled.
class EqualStandardizedLogs : public ::testing::TestWithParam<bool> {};

TEST_P(EqualStandardizedLogs, SizeFreeValues) {
  const double centre[] = {5, 3, 8};
  const double shift[][3] = {{0.3, -0.1, 0.2}, {-0.2, 0.25, 0.1}, {0.05, 0.15, -0.3}};
  Rows data = {{centre[0], centre[1], centre[2]}};
  for (const auto& d : shift) {
    for (const double sign : {1.0, -1.0}) {
      std::vector<double> row;
      for (int j = 0; j < 3; ++j) row.push_back(centre[j] * std::exp(sign * d[j]));
      data.push_back(row);
    }
  }
  const bool scaled = GetParam();
  Prepared p(data, 3);
  score(p);
  if (HasFatalFailure()) return;
  for (int j = 1; j <= 3; ++j) ASSERT_NEAR(p.run().data.at(1, j), 0, 1e-6);
  analysis_tests::rebuild_without_size(p.run());
  analysis_tests::back_transform(p.run(), scaled);
  for (int j = 1; j <= 3; ++j) {
    const double expected = scaled ? p.run().raw_mean.at(j) : 0.0;
    EXPECT_NEAR(p.run().data.at(1, j), expected, 1e-5) << "variable " << j;
  }
  // Another specimen: e^y - 1, scaled to the raw deviation and mean.
  EXPECT_NE(p.run().data.at(2, 1), scaled ? p.run().raw_mean.at(1) : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapepc, EqualStandardizedLogs, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Scaled" : "Unscaled"; });

// The rebuild's sums in blocks of observations and of variables: the bits of the plain loop,
// Y(i, j) = S(i, l) V(j, l) + Y(i, j) for l = 2..C, at sizes that fill no block exactly and at
// one that fills them all, on one thread and on several.
TEST(SizeFreeRebuild, SameBitsAsThePlainLoop) {
  struct Size {
    int rows, cols;
  };
  for (const Size size : {Size{1, 1}, Size{3, 2}, Size{45, 7}, Size{17, 70}, Size{64, 64}}) {
    for (const int threads : {1, 7}) {
      SCOPED_TRACE(testing::Message()
                   << size.rows << " x " << size.cols << ", " << threads << " threads");
      numeric::set_thread_count(threads);
      const float r = static_cast<float>(size.rows), c = static_cast<float>(size.cols);
      numeric::Matrix scores(r, c), vectors(c, c), by_component(c, c), y(r, c);
      std::mt19937 random(static_cast<unsigned>(size.rows * 100 + size.cols));
      std::uniform_real_distribution<float> value(-3, 3);
      for (int i = 1; i <= size.rows; ++i)
        for (int l = 1; l <= size.cols; ++l) scores.at(i, l) = value(random);
      for (int j = 1; j <= size.cols; ++j)
        for (int l = 1; l <= size.cols; ++l) vectors.at(j, l) = value(random) / 3;
      analysis::rebuild_without_size(scores, vectors, by_component, y,
                                     analysis::dimensions_of(r, c));
      numeric::set_thread_count(0);
      for (int i = 1; i <= size.rows; ++i) {
        for (int j = 1; j <= size.cols; ++j) {
          float sum = 0;
          for (int l = 2; l <= size.cols; ++l)
            sum = static_cast<float>(double(scores.at(i, l)) * vectors.at(j, l) + sum);
          ASSERT_EQ(std::bit_cast<std::uint32_t>(y.at(i, j)), std::bit_cast<std::uint32_t>(sum))
              << "observation " << i << ", variable " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace size_projection_tests
