// The completed eigenvalues, their percentages and running total, and the loadings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/results_report.hpp"
#include "tests/analysis/size_projection_run.hpp"

namespace size_projection_tests {
namespace {

class PercentagesOfExample : public ::testing::TestWithParam<std::string> {};

// All components: percentages of the sum of the eigenvalues, the last running total 100; the
// loadings are V sqrt(E).
TEST_P(PercentagesOfExample, AllComponentsAddToHundred) {
  Prepared p(example(GetParam()), 0);
  p.run().K = p.run().C;
  p.correlate();
  p.project();
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  analysis_tests::complete_eigenvalues(p.run());
  analysis_tests::form_loadings(p.run());
  const int c = p.cols();
  double percent = 0;
  for (int j = 1; j <= c; ++j) percent += p.run().percent.at(j);
  EXPECT_NEAR(percent, 100, 1e-3);
  EXPECT_NEAR(p.run().cumulative.at(c), 100, 1e-3);
  for (int j = 1; j <= c; ++j) {
    EXPECT_GT(p.run().eigenvalues.at(j), 0);
    for (int i = 1; i <= c; ++i) {
      EXPECT_NEAR(p.run().work.at(i, j),
                  p.run().vectors.at(i, j) * std::sqrt(double(p.run().eigenvalues.at(j))), 1e-6);
    }
  }
}

// Fewer components: percentages of C (the trace), the components not extracted at 1.0E-8.
TEST_P(PercentagesOfExample, FewerComponentsTakenAgainstC) {
  Prepared p(example(GetParam()), 2);
  p.correlate();
  p.project();
  ASSERT_TRUE(analysis_tests::iterate(p.run()));
  const double e1 = p.run().eigenvalues.at(1), e2 = p.run().eigenvalues.at(2);
  analysis_tests::complete_eigenvalues(p.run());
  const double c = p.run().C;
  EXPECT_NEAR(p.run().percent.at(1), e1 * 100 / c, 1e-4);
  EXPECT_NEAR(p.run().cumulative.at(2), (e1 + e2) * 100 / c, 1e-4);
  for (int j = 3; j <= p.cols(); ++j) EXPECT_EQ(p.run().eigenvalues.at(j), 1.0E-8f);
}

INSTANTIATE_TEST_SUITE_P(Examples, PercentagesOfExample, ::testing::ValuesIn(example_names()),
                         [](const auto& test) { return test.param; });

// A negative or zero eigenvalue becomes 1.0E-8 before the square roots are taken.
TEST(Percentages, NonPositiveEigenvaluesBecomeTiny) {
  Prepared p({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {2, 2, 2}}, 3);
  p.run().eigenvalues.at(1) = 2;
  p.run().eigenvalues.at(2) = -0.5f;
  p.run().eigenvalues.at(3) = 0;
  analysis_tests::complete_eigenvalues(p.run());
  EXPECT_EQ(p.run().eigenvalues.at(2), 1.0E-8f);
  EXPECT_EQ(p.run().eigenvalues.at(3), 1.0E-8f);
  EXPECT_NEAR(p.run().root_values.at(2), 1e-4, 1e-10);
  EXPECT_NEAR(p.run().cumulative.at(3), 100, 1e-4);
}

}  // namespace
}  // namespace size_projection_tests
