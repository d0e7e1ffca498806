// The page's data keeps the first K of each specimen's C scores, in the order of the file.
#include "sizepca/plot/plot_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

// The score of specimen i on component k (both from 0), told apart by its value.
float score(int i, int k) {
  return static_cast<float>(100 * i + k);
}

struct KeptCase {
  const char* name;
  int rows;
  int columns;
  int components;
};

class FirstComponents : public testing::TestWithParam<KeptCase> {};

TEST_P(FirstComponents, AreKeptRowByRow) {
  const KeptCase& c = GetParam();
  sizepca::Report report;
  report.rows = c.rows;
  report.columns = c.columns;
  report.components = c.components;
  std::vector<float> file;
  for (int i = 0; i < c.rows; ++i) {
    for (int k = 0; k < c.columns; ++k) file.push_back(score(i, k));
  }
  std::vector<float> expected;
  for (int i = 0; i < c.rows; ++i) {
    for (int k = 0; k < c.components; ++k) expected.push_back(score(i, k));
  }
  const PlotData data = plot_data(report, "r.rep", file, {}, {});
  EXPECT_EQ(data.scores, expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, FirstComponents,
                         testing::Values(KeptCase{"all", 4, 3, 3}, KeptCase{"fewer", 5, 4, 2},
                                         KeptCase{"one", 3, 5, 1},
                                         KeptCase{"one_specimen", 1, 4, 2},
                                         KeptCase{"one_variable", 3, 1, 1}),
                         [](const auto& run) { return std::string(run.param.name); });

// A scores file longer than R x C (a later run's rows) gives only the run's own.
TEST(FirstComponents, ValuesBeyondTheRunAreLeftOut) {
  sizepca::Report report;
  report.rows = 2;
  report.columns = 3;
  report.components = 2;
  const PlotData data = plot_data(report, "r.rep", {0, 1, 2, 100, 101, 102, 200, 201, 202}, {}, {});
  EXPECT_EQ(data.scores, (std::vector<float>{0, 1, 100, 101}));
}

}  // namespace
}  // namespace plot
