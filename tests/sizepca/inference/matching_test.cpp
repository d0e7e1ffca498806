// Matching replicate components to the original's: a swap and a reflection undone, and, on data
// with two near-equal shape roots that trade places between replicates, every replicate matched
// by the best total |cosine| and pointing the way of its original. Replicates that stop are
// counted and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sizepca/inference/bootstrap_run.hpp"
#include "sizepca/inference/bootstrap_summary.hpp"
#include "sizepca/inference/matching.hpp"
#include "tests/sizepca/inference/synthetic.hpp"

namespace {

using namespace sizepca::inference;

TEST(Matching, UndoesASwapAndAReflection) {
  const float s = 1 / std::sqrt(3.0f);
  // Components as rows of C = 3: isometric size, then two shape directions.
  const std::vector<float> original = {s,          s,           s,  //
                                       0.7071068f, -0.7071068f, 0,
                                       0.4082483f, 0.4082483f,  -0.8164966f};
  // The replicate found them the other way round, the first one reversed, both a little turned.
  const std::vector<float> replicate = {s,      s,      s,  //
                                        -0.45f, -0.37f, 0.81f, 0.66f, -0.75f, 0.05f};
  const Match match = match_components(original, replicate, 3, 3);
  EXPECT_EQ(match.component, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(match.sign, (std::vector<int>{1, 1, -1}));
  const std::vector<float> ordered = vectors_in_original_order(replicate, match, 3);
  EXPECT_EQ(std::vector<float>(ordered.begin() + 3, ordered.begin() + 6),
            (std::vector<float>{0.66f, -0.75f, 0.05f}));
  EXPECT_EQ(std::vector<float>(ordered.begin() + 6, ordered.end()),
            (std::vector<float>{0.45f, 0.37f, -0.81f}));
  EXPECT_EQ(in_original_order({3, 2, 1}, match), (std::vector<float>{3, 1, 2}));
}

double total_cosine(const std::vector<float>& original, const std::vector<float>& replicate,
                    const std::vector<int>& order, int columns) {
  double sum = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    sum += std::abs(cosine(original.data() + (k + 1) * columns,
                           replicate.data() + (order[k] + 1) * columns, columns));
  }
  return sum;
}

TEST(Matching, NearEqualRootsThatSwapAreMatchedAndReflected) {
  constexpr int kColumns = 5, kRows = 60, kComponents = 5;
  // Shape roots 1.0 and 0.97 are hard to tell apart in 60 specimens (the logs' covariance is
  // built from its roots; their correlations then have roots near these).
  const Eigen::MatrixXd covariance = inference_testing::correlation_from(
      1.5, inference_testing::shape_basis(kColumns), {1.0, 0.97, 0.5, 0.3});
  const RunInputs inputs = inference_testing::memory_inputs(
      inference_testing::lognormal_values(covariance, kRows, 5), kRows, kColumns, kComponents);
  BootstrapSettings settings;
  settings.replicates = 200;
  settings.progress = false;
  const BootstrapResult result = run_bootstrap(inputs, settings);
  ASSERT_EQ(result.used, 200);
  const std::vector<float>& original = result.original.vectors;
  int reordered = 0;
  const ReplicateLayout& layout = result.layout;
  for (std::size_t b = 1; b <= result.replicates.size(); ++b) {
    const std::span<const float> values = result.values_of(b);
    const auto at = [&](std::size_t offset) {
      return values.begin() + static_cast<std::ptrdiff_t>(offset);
    };
    const std::vector<float> eigenvalues(at(layout.eigenvalues()), at(layout.percent()));
    const std::vector<float> vectors(at(layout.vectors()), at(layout.loadings()));
    // The analysis gives roots largest first: matched roots out of that order were swapped.
    if (!std::is_sorted(eigenvalues.begin() + 1, eigenvalues.end(), std::greater<float>())) {
      ++reordered;
    }
    for (int k = 1; k < kComponents; ++k) {
      EXPECT_GT(cosine(original.data() + k * kColumns, vectors.data() + k * kColumns, kColumns), 0)
          << "component " << k + 1;
    }
    // No other order of the matched components has a larger total |cosine|.
    std::vector<int> order(kComponents - 1);
    std::iota(order.begin(), order.end(), 0);
    const double matched = total_cosine(original, vectors, order, kColumns);
    while (std::next_permutation(order.begin(), order.end())) {
      EXPECT_LE(total_cosine(original, vectors, order, kColumns), matched + 1e-9);
    }
  }
  EXPECT_GT(reordered, 10) << "the fixture should make the roots trade places often";
}

TEST(Matching, StoppedReplicatesAreCountedAndLeftOut) {
  // The first variable is 1 in every specimen but one: a replicate without that specimen has a
  // constant variable, and its analysis stops.
  constexpr int kRows = 12, kColumns = 3;
  std::vector<float> values;
  for (int r = 0; r < kRows; ++r) {
    values.push_back(r == 0 ? 2.0f : 1.0f);
    values.push_back(static_cast<float>(10 + r * r % 7));
    values.push_back(static_cast<float>(5 + (r * 5) % 11));
  }
  BootstrapSettings settings;
  settings.replicates = 100;
  settings.progress = false;
  const RunInputs inputs = inference_testing::memory_inputs(values, kRows, kColumns, 3);
  const BootstrapResult result = run_bootstrap(inputs, settings);
  // A replicate leaves out a given specimen with chance (11/12)^12, about 0.35.
  EXPECT_GT(result.stopped, 15);
  EXPECT_EQ(result.used + result.stopped, 100);
  int counted = 0;
  for (const auto& [message, count] : result.stops) counted += count;
  EXPECT_EQ(counted, result.stopped);
  const std::string warning = stopped_warning(result);
  EXPECT_NE(warning.find(std::to_string(result.stopped) + " of 100 replicates"), std::string::npos)
      << warning;
  const std::string summary = bootstrap_summary(inputs, settings, result);
  EXPECT_NE(summary.find("replicates: " + std::to_string(result.used) + " used, " +
                         std::to_string(result.stopped) + " stopped ("),
            std::string::npos)
      << summary;
}

}  // namespace
