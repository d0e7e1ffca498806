// What the figures' data files and scripts hold: the blocks of a scatter, the loadings shown,
// and user text that stays text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/loadings_figure.hpp"
#include "sizepca/plot/scatter_figure.hpp"

namespace plot {
namespace {

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// R specimens with scores (i, i * i % 7) on two components.
PlotData two_components(const std::vector<std::string>& groups) {
  PlotData data;
  data.rows = static_cast<int>(groups.size());
  data.columns = 2;
  data.components = 2;
  data.percents = {90, 10};
  data.groups = groups;
  for (int i = 0; i < data.rows; ++i) {
    data.scores.push_back(static_cast<float>(i));
    data.scores.push_back(static_cast<float>(i * i % 7));
  }
  return data;
}

TEST(ScatterFigure, BlocksForPointsCentroidsAndEllipsesOfGroupsOfThreeOrMore) {
  const PlotData data = two_components({"a", "a", "a", "b", "b", "a"});
  const auto groups = group_specimens(data.groups, data.rows);
  const Figure figure = scatter_figure(data, groups, {1, 2, false, true}, "run");
  EXPECT_EQ(figure.name, "run-scores-1-2");
  // Points of a and b, centroids of a and b, the ellipse of a only (b has two specimens).
  EXPECT_EQ(count(figure.data, "\n\n\n# index "), 5);
  EXPECT_EQ(count(figure.data, "# index 4: 95 % data ellipse of group a\n"), 1);
  EXPECT_EQ(count(figure.data, "ellipse of group b"), 0);
  EXPECT_EQ(count(figure.body, "with lines"), 1);
  // Every specimen's scores, then its row number for a label.
  EXPECT_EQ(count(figure.data, "# index 1: group b, 2 specimens\n3\t2\t4\n4\t2\t5\n"), 1);
  EXPECT_EQ(count(figure.body, "title 'a'"), 1);
  EXPECT_EQ(count(figure.body, "title 'b'"), 1);
  EXPECT_EQ(count(figure.body, "with labels"), 0);
}

TEST(ScatterFigure, NoEllipsesAndLabelsOnRequest) {
  PlotData data = two_components({"a", "a", "a"});
  data.labels = {"first", "", "third\tone"};
  const auto groups = group_specimens(data.groups, data.rows);
  const Figure figure = scatter_figure(data, groups, {2, 1, true, false}, "run");
  EXPECT_EQ(figure.name, "run-scores-2-1");
  EXPECT_EQ(count(figure.body, "with lines"), 0);
  EXPECT_EQ(count(figure.data, "ellipse of group"), 0);
  // Blocks: the points, the centroid, the labels.
  EXPECT_EQ(count(figure.body, "data index 2 using 1:2:3 with labels"), 1);
  EXPECT_EQ(count(figure.data, "# index 2: labels\n0\t0\tfirst\n1\t1\t2\n4\t2\tthird one\n"), 1);
}

TEST(ScatterFigure, ManySpecimensLabelOnlyThoseFarthestFromTheirCentroid) {
  // 400 specimens on a circle of radius 1 around the origin, the first 20 of them pushed out to
  // radius 3: those come first among the 300 labelled; the caption says how they were chosen.
  PlotData data;
  data.rows = 400;
  data.columns = 2;
  data.components = 2;
  data.percents = {90, 10};
  for (int i = 0; i < data.rows; ++i) {
    const double angle = i * 0.7;
    const double radius = i < 20 ? 3 : 1;
    data.scores.push_back(static_cast<float>(radius * std::cos(angle)));
    data.scores.push_back(static_cast<float>(radius * std::sin(angle)));
  }
  const auto groups = group_specimens({}, data.rows);
  const Figure figure = scatter_figure(data, groups, {1, 2, true, true}, "run");
  const std::size_t labels = figure.data.find("# index 3: labels\n");
  ASSERT_NE(labels, std::string::npos);
  const std::string block = figure.data.substr(labels);
  EXPECT_EQ(count(block, "\n"), 301);
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(count(block, "\t" + std::to_string(row) + "\n"), 1) << row;
  }
  EXPECT_NE(figure.caption.find("name the 300 specimens farthest from their group's centroid"),
            std::string::npos);
}

TEST(ScatterFigure, GroupNamesCannotAddCommands) {
  const std::string hostile = "x' ; system('touch pwned') ; print '\nsystem('touch pwned')";
  const PlotData data = two_components({hostile, hostile, hostile});
  const auto groups = group_specimens(data.groups, data.rows);
  const Figure figure = scatter_figure(data, groups, {1, 2, false, true}, "run");
  EXPECT_EQ(count(figure.body,
                  "title 'x'' ; system(''touch pwned'') ; print '' system(''touch pwned'')'"),
            1);
  // In the data file's comments the line break is a blank too.
  EXPECT_EQ(count(figure.data, "\nsystem("), 0);
}

TEST(LoadingsFigure, AllVariablesInTheirOrder) {
  PlotData data;
  data.columns = 3;
  data.components = 2;
  data.percents = {90, 10};
  data.loadings = {{0.9, 0.9, 0.9}, {0.25, -0.5, 0.125}};
  data.variable_names = {"FL", "RW", "C\tL"};
  const Figure figure = loadings_figure(data, 2, "run");
  EXPECT_EQ(figure.name, "run-loadings-2");
  EXPECT_NE(figure.data.find("1\t0.25\tFL\t1\n2\t-0.5\tRW\t2\n3\t0.125\tC L\t3\n"),
            std::string::npos);
  EXPECT_EQ(figure.caption,
            "The loading of each variable on PC2 (shape 1): 10.00 % of variance, in the order "
            "of the variables.");
}

TEST(LoadingsFigure, BeyondFortyVariablesTheLargestInAbsoluteValue) {
  PlotData data;
  data.columns = 45;
  data.components = 2;
  data.percents = {90, 10};
  data.loadings.resize(2);
  // Variable i (1-based) loads +-i / 100: the 40 largest are variables 6 to 45.
  for (int i = 1; i <= 45; ++i) {
    data.loadings[1].push_back((i % 2 == 0 ? -1 : 1) * i / 100.0);
    data.variable_names.push_back("V" + std::to_string(i));
  }
  const Figure figure = loadings_figure(data, 2, "run");
  EXPECT_EQ(count(figure.data, "\tV"), 40);
  EXPECT_EQ(figure.data.find("\tV5\t"), std::string::npos);
  EXPECT_NE(figure.data.find("\n1\t-0.06\tV6\t6\n"), std::string::npos);
  EXPECT_NE(figure.data.find("\n40\t0.45\tV45\t45\n"), std::string::npos);
  EXPECT_NE(figure.caption.find("for the 40 of the 45 variables with the largest loadings in "
                                "absolute value, in the order of the variables"),
            std::string::npos);
}

}  // namespace
}  // namespace plot
