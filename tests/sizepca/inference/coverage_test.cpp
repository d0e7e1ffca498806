// Coverage of the bootstrap's intervals: 200 data sets of 60 specimens and 5 variables drawn from
// a population whose shape roots (the log correlation matrix with size projected out) are 2.0,
// 1.0, 0.5 and 0.3, 500 replicates each. The 95 % intervals of the first shape eigenvalue and of
// the largest element of the first shape vector must cover their true values in 90 to 99 % of
// the sets.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "sizepca/inference/bootstrap_run.hpp"
#include "tests/sizepca/inference/synthetic.hpp"

namespace {

using namespace sizepca::inference;

constexpr int kColumns = 5;
constexpr int kRows = 60;
constexpr int kSets = 200;
constexpr int kReplicates = 500;

TEST(Coverage, IntervalsOfTheFirstShapeComponentCoverTheTruth) {
  const Eigen::MatrixXd correlation = inference_testing::separated_population();
  const Eigen::VectorXd u = Eigen::VectorXd::Constant(kColumns, 1 / std::sqrt(kColumns));
  const Eigen::MatrixXd projection =
      Eigen::MatrixXd::Identity(kColumns, kColumns) - u * u.transpose();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(projection * correlation *
                                                              projection);
  // The fixture is what it says: roots 2, 1, 0.5, 0.3 and 0 (along u), size 1.2.
  const Eigen::VectorXd roots = solver.eigenvalues();
  ASSERT_NEAR(roots(4), 2.0, 1e-9);
  ASSERT_NEAR(roots(3), 1.0, 1e-9);
  ASSERT_NEAR(roots(2), 0.5, 1e-9);
  ASSERT_NEAR(roots(1), 0.3, 1e-9);
  ASSERT_NEAR(roots(0), 0.0, 1e-9);
  ASSERT_NEAR(u.dot(correlation * u), 1.2, 1e-9);
  const Eigen::VectorXd truth = solver.eigenvectors().col(4);
  Eigen::Index largest = 0;
  truth.cwiseAbs().maxCoeff(&largest);

  int eigenvalue_covered = 0;
  int element_covered = 0;
  for (int set = 1; set <= kSets; ++set) {
    const RunInputs inputs = inference_testing::memory_inputs(
        inference_testing::lognormal_values(correlation, kRows, 1000 + set), kRows, kColumns,
        kColumns);
    BootstrapSettings settings;
    settings.replicates = kReplicates;
    settings.seed = static_cast<std::uint64_t>(set);
    settings.progress = false;
    const BootstrapResult result = run_bootstrap(inputs, settings);
    // A replicate may stop (a root that does not converge): it is left out, and must stay rare.
    ASSERT_LT(result.stopped, kReplicates / 20) << "set " << set;
    // The true vector's sign is the estimate's: the analysis chooses either.
    double along = 0;
    for (int i = 0; i < kColumns; ++i) along += truth(i) * result.original.vectors[kColumns + i];
    const double element = along < 0 ? -truth(largest) : truth(largest);
    for (const QuantityRow& row : result.rows) {
      if (row.component != 2) continue;
      if (row.quantity == "eigenvalue") {
        eigenvalue_covered += row.interval.lower <= 2.0 && 2.0 <= row.interval.upper;
      } else if (row.quantity == "eigenvector" &&
                 row.variable == inputs.variables[static_cast<std::size_t>(largest)]) {
        element_covered += row.interval.lower <= element && element <= row.interval.upper;
      }
    }
  }
  const double eigenvalue_rate = static_cast<double>(eigenvalue_covered) / kSets;
  const double element_rate = static_cast<double>(element_covered) / kSets;
  EXPECT_GE(eigenvalue_rate, 0.90);
  EXPECT_LE(eigenvalue_rate, 0.99);
  EXPECT_GE(element_rate, 0.90);
  EXPECT_LE(element_rate, 0.99);
  std::printf("coverage: eigenvalue %.3f, largest element %.3f\n", eigenvalue_rate, element_rate);
}

}  // namespace
