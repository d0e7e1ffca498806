// Comparing groups in-process: two samples of one population share their well separated
// components; a group whose first shape component was turned by a known angle gives that angle
// back; small groups are skipped and listed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "sizepca/inference/compare_run.hpp"
#include "sizepca/inference/compare_summary.hpp"
#include "sizepca/table/files/error.hpp"
#include "tests/sizepca/inference/synthetic.hpp"

namespace {

using namespace sizepca::inference;

// The rows of `result` for units a and b, components i and j.
const AngleRow& row_of(const CompareResult& result, const std::string& a, const std::string& b,
                       int i, int j) {
  for (const AngleRow& row : result.rows) {
    if (result.units[row.unit_a].name == a && result.units[row.unit_b].name == b &&
        row.component_a == i && row.component_b == j) {
      return row;
    }
  }
  ADD_FAILURE() << "no row " << a << ", " << b << ", " << i << ", " << j;
  return result.rows.front();
}

Grouping two_groups(int first, int second) {
  Grouping grouping;
  grouping.names = {"A", "B"};
  grouping.strata.assign(static_cast<std::size_t>(first), 0);
  grouping.strata.resize(static_cast<std::size_t>(first + second), 1);
  return grouping;
}

std::vector<float> joined(std::vector<float> first, const std::vector<float>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(CompareRun, OnePopulationInTwoGroupsSharesItsSeparatedComponents) {
  const Eigen::MatrixXd population = inference_testing::separated_population();
  constexpr int kEach = 200;
  const RunInputs inputs = inference_testing::memory_inputs(
      joined(inference_testing::lognormal_values(population, kEach, 21),
             inference_testing::lognormal_values(population, kEach, 22)),
      2 * kEach, 5, 5);
  CompareSettings settings;
  settings.components = 5;
  settings.replicates = 100;
  settings.progress = false;
  const CompareResult result = run_compare(inputs, two_groups(kEach, kEach), settings);
  ASSERT_EQ(result.units.size(), 3U);
  EXPECT_EQ(result.units[2].name, kAllSpecimens);
  // Roots 2.0 and 1.0 stand well apart from the others.
  for (int k : {2, 3}) {
    const AngleRow& same = row_of(result, "A", "B", k, k);
    EXPECT_LT(same.p_random, 0.05) << "component " << k << ", angle " << same.angle;
    EXPECT_FALSE(same.interval.empty);
    EXPECT_LE(same.interval.lower, same.interval.upper);
    // Different components of the two groups are near right angles.
    const AngleRow& other = row_of(result, "A", "B", k, k == 2 ? 3 : 2);
    EXPECT_GT(other.angle, 60) << "components " << k;
  }
  // 16 angles for each of the three pairs: A-B, A-(all), B-(all).
  EXPECT_EQ(result.rows.size(), 3U * 16U);
  EXPECT_TRUE(row_of(result, "B", kAllSpecimens, 2, 3).interval.empty);
}

// Eight variables along the columns of a Walsh matrix, h(i)(j) = (-1)^popcount(i & j) / sqrt 8:
// h(0) is the isometric vector and every sum of roots times h(i) h(i)' has a constant diagonal.
// Turning h(1) towards h(7) by an angle adds 2 cos sin (root 1 - root 7) h(6)(j) / sqrt 8 to the
// diagonal; turning h(2) from h(4) and h(3) from h(5) by the same angle, with the same difference
// of roots between them, takes it away again. So both matrices are correlation matrices, and the
// first shape component of the second is that of the first turned by the angle.
Eigen::MatrixXd walsh_population(double degrees) {
  constexpr int kColumns = 8;
  Eigen::MatrixXd h(kColumns, kColumns);
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      h(j, i) = (std::popcount(static_cast<unsigned>(i & j)) % 2 == 0 ? 1 : -1) / std::sqrt(8.0);
    }
  }
  const double roots[kColumns] = {1.3, 2.6, 1.6, 1.4, 0.3, 0.2, 0.5, 0.1};  // h(0) is size
  const double t = degrees * std::numbers::pi / 180;
  // h(1) turns towards h(7) by t; h(2) towards h(4) and h(3) towards h(5) by -t.
  Eigen::MatrixXd turned = h;
  const auto turn = [&](int a, int b, double angle) {
    turned.col(a) = std::cos(angle) * h.col(a) + std::sin(angle) * h.col(b);
    turned.col(b) = -std::sin(angle) * h.col(a) + std::cos(angle) * h.col(b);
  };
  turn(1, 7, t);
  turn(2, 4, -t);
  turn(3, 5, -t);
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(kColumns, kColumns);
  for (int i = 0; i < kColumns; ++i) m += roots[i] * turned.col(i) * turned.col(i).transpose();
  return m;
}

TEST(CompareRun, AComponentTurnedByAKnownAngleGivesItBack) {
  for (double degrees : {5.0, 30.0, 60.0}) {
    const Eigen::MatrixXd first = walsh_population(0);
    const Eigen::MatrixXd second = walsh_population(degrees);
    ASSERT_LT((second.diagonal() - Eigen::VectorXd::Ones(8)).cwiseAbs().maxCoeff(), 1e-12);
    constexpr int kEach = 100;
    const RunInputs inputs = inference_testing::memory_inputs(
        joined(inference_testing::exact_lognormal_values(first, kEach, 31),
               inference_testing::exact_lognormal_values(second, kEach, 32)),
        2 * kEach, 8, 4);
    CompareSettings settings;
    settings.components = 4;
    settings.progress = false;
    const CompareResult result = run_compare(inputs, two_groups(kEach, kEach), settings);
    EXPECT_NEAR(row_of(result, "A", "B", 2, 2).angle, degrees, 0.01) << degrees;
  }
}

TEST(CompareRun, SmallGroupsAreSkippedAndListed) {
  const Eigen::MatrixXd population = inference_testing::separated_population();
  // Groups of 40, 2, 5 (no more than the 5 variables), 6 and 40 specimens.
  Grouping grouping;
  grouping.names = {"big", "pair", "five", "six", "other"};
  for (auto [group, size] :
       {std::pair{0, 40}, std::pair{1, 2}, std::pair{2, 5}, std::pair{3, 6}, std::pair{4, 40}}) {
    grouping.strata.insert(grouping.strata.end(), static_cast<std::size_t>(size), group);
  }
  const RunInputs inputs = inference_testing::memory_inputs(
      inference_testing::lognormal_values(population, 93, 41), 93, 5, 3);
  CompareSettings settings;
  settings.components = 3;
  settings.progress = false;
  const CompareResult result = run_compare(inputs, grouping, settings);
  ASSERT_EQ(result.skipped.size(), 2U);
  EXPECT_EQ(result.skipped[0].name, "pair");
  EXPECT_EQ(result.skipped[0].reason, "fewer than 3 specimens");
  EXPECT_EQ(result.skipped[1].name, "five");
  EXPECT_EQ(result.skipped[1].reason, "no more specimens than the 5 variables");
  std::vector<std::string> names;
  for (const Unit& unit : result.units) names.push_back(unit.name);
  EXPECT_EQ(names, (std::vector<std::string>{"big", "six", "other", kAllSpecimens}));
  const std::string summary = compare_summary(inputs, settings, result);
  EXPECT_NE(summary.find("skipped:\n  pair (2): fewer than 3 specimens\n  five (5): no more "
                         "specimens than the 5 variables\n"),
            std::string::npos)
      << summary;

  // One group left is nothing to compare.
  Grouping one;
  one.names = {"all", "tiny"};
  one.strata.assign(93, 0);
  one.strata[92] = 1;
  EXPECT_THROW(run_compare(inputs, one, settings), sizepca::DataError);
}

}  // namespace
