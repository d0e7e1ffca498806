// What the figures' data files and scripts hold: the blocks of a scatter, the loadings shown,
// and user text that stays text.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/loadings_figure.hpp"
#include "sizepca/plot/loadings_heatmap.hpp"
#include "sizepca/plot/point_styles.hpp"
#include "sizepca/plot/scatter_figure.hpp"
#include "sizepca/plot/scree_figure.hpp"
#include "sizepca/table/files/error.hpp"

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

ScatterRequest request(int x, int y, EllipseKind outline = EllipseKind::data) {
  ScatterRequest r;
  r.x_component = x;
  r.y_component = y;
  r.outline = outline;
  return r;
}

LabelRequest old_rule() {
  LabelRequest labels;
  labels.any = true;
  return labels;
}

TEST(ScatterFigure, BlocksForPointsCentroidsAndEllipsesOfGroupsOfThreeOrMore) {
  const PlotData data = two_components({"a", "a", "a", "b", "b", "a", "c"});
  const auto groups = group_specimens(data.groups, data.rows);
  const Figure figure = scatter_figure(data, groups, request(1, 2), "run");
  EXPECT_EQ(figure.name, "run-scores-1-2");
  // Points of a, b and c, centroids of a and b (c has one specimen), the ellipse of a only (b
  // has two specimens).
  EXPECT_EQ(count(figure.data, "\n\n\n# index "), 6);
  EXPECT_EQ(count(figure.data, "# index 5: 95 % data ellipse of group a\n"), 1);
  EXPECT_EQ(count(figure.data, "ellipse of group b"), 0);
  EXPECT_EQ(count(figure.data, "centroid of group c"), 0);
  EXPECT_EQ(count(figure.body, "with lines"), 1);
  // Every specimen's scores, its row number as the label it has not, and its row.
  EXPECT_EQ(count(figure.data, "# index 1: group b, 2 specimens\n3\t2\t\"4\"\t4\n4\t2\t\"5\"\t5\n"),
            1);
  EXPECT_EQ(count(figure.body, "title \"a\""), 1);
  EXPECT_EQ(count(figure.body, "title \"b\""), 1);
  // Each point's hypertext is its row, which the page turns into its tooltip.
  EXPECT_EQ(count(figure.body, "using 1:2:4 with labels hypertext point"), 3);
  EXPECT_EQ(count(figure.body, "with labels left"), 0);
  ASSERT_EQ(figure.tooltips.size(), 7u);
  EXPECT_EQ(figure.tooltips[3], "row 4, group b; PC1 3, PC2 2");
}

TEST(ScatterFigure, NoEllipsesAndLabelsOnRequest) {
  PlotData data = two_components({"a", "a", "a"});
  data.labels = {"first", "", "third\tone"};
  const auto groups = group_specimens(data.groups, data.rows);
  ScatterRequest r = request(2, 1, EllipseKind::none);
  r.labels = old_rule();
  const Figure figure = scatter_figure(data, groups, r, "run");
  EXPECT_EQ(figure.name, "run-scores-2-1");
  EXPECT_EQ(count(figure.body, "with lines"), 0);
  EXPECT_EQ(count(figure.data, "ellipse of group"), 0);
  // Blocks: the points, the centroid, the labels.
  EXPECT_EQ(count(figure.body, "data index 2 using 1:2:3 with labels left"), 1);
  EXPECT_EQ(count(figure.data,
                  "# index 2: labels\n0\t0\t\"first\"\t1\n1\t1\t\"2\"\t2\n"
                  "4\t2\t\"third one\"\t3\n"),
            1);
  EXPECT_EQ(figure.tooltips[0], "row 1, label first, group a; PC2 0, PC1 0");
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
  ScatterRequest r = request(1, 2);
  r.labels = old_rule();
  const Figure figure = scatter_figure(data, groups, r, "run");
  const std::size_t labels = figure.data.find("# index 3: labels\n");
  ASSERT_NE(labels, std::string::npos);
  const std::string block = figure.data.substr(labels);
  EXPECT_EQ(count(block, "\n"), 301);
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(count(block, "\t" + std::to_string(row) + "\n"), 1) << row;
  }
  EXPECT_NE(figure.caption.find("name the 300 specimens farthest from their group's centroid"),
            std::string::npos);

  // farthest:N: N of the 20 pushed out; with rows and ranges, each specimen once.
  const auto farthest = labelled_specimens(data, groups, parse_label_request("farthest:5"), 1, 2);
  ASSERT_EQ(farthest.size(), 5u);
  for (int specimen : farthest) EXPECT_LT(specimen, 20);
  std::set<int> expected(farthest.begin(), farthest.end());
  expected.insert({1, 2, 9, 10, 11});
  EXPECT_EQ(labelled_specimens(data, groups, parse_label_request("3,10-12,farthest:5,2"), 1, 2),
            std::vector<int>(expected.begin(), expected.end()));
}

TEST(ScatterFigure, LabelListsNameRowsRangesLabelsAndTheFarthest) {
  PlotData data = two_components({"a", "a", "a", "a", "b"});
  data.labels = {"p", "q", "r", "3", "t"};
  const auto groups = group_specimens(data.groups, data.rows);
  const struct {
    std::string list;
    std::vector<int> specimens;  // 0-based
  } cases[] = {
      {"", {0, 1, 2, 3, 4}},  // the rule of old: all of them, there being fewer than 300
      {"2", {1}},
      {"2-4", {1, 2, 3}},
      {"t,q", {1, 4}},
      {"4-4,p", {0, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(labelled_specimens(data, groups, parse_label_request(c.list), 1, 2), c.specimens)
        << c.list;
  }
  for (const char* bad : {"farthest:0", "farthest:x", "4-2"}) {
    EXPECT_THROW(parse_label_request(bad), sizepca::DataError) << bad;
  }
  for (const char* bad : {"6", "2-6", "nobody"}) {
    EXPECT_THROW(labelled_specimens(data, groups, parse_label_request(bad), 1, 2),
                 sizepca::DataError)
        << bad;
  }
}

// The arrows: each variable's two loadings times one factor, chosen so that the longest reaches
// 80 % of the largest score along its axis, drawn after the points and named at their heads.
TEST(ScatterFigure, BiplotArrowsAndEqualAxes) {
  PlotData data = two_components({"a", "a", "a", "a"});  // scores (0,0) (1,1) (2,4) (3,2)
  data.variable_names = {"FL", "RW"};
  data.loadings = {{0.5, -0.25}, {0.2, 0.8}};
  const auto groups = group_specimens(data.groups, data.rows);
  ScatterRequest r = request(1, 2);
  r.biplot = true;
  r.equal_axes = true;
  const Figure figure = scatter_figure(data, groups, r, "run");
  // x: 3 / 0.5 = 6, y: 4 / 0.8 = 5; the smaller, times 0.8: 4.
  EXPECT_EQ(count(figure.data,
                  "# index 3: loading arrows\n0\t0\t2\t0.8\t\"FL\"\n"
                  "0\t0\t-1\t3.2\t\"RW\"\n"),
            1);
  EXPECT_NE(figure.caption.find("multiplied by 4, so that the longest reaches 80 %"),
            std::string::npos);
  EXPECT_LT(figure.body.find("with labels hypertext"), figure.body.find("with vectors"));
  EXPECT_EQ(count(figure.body, "data index 3 using 3:4:5 with labels"), 1);
  EXPECT_EQ(count(figure.body, "set size ratio -1\n"), 1);
  // Without a table for a component there is nothing to draw, and the caption says so.
  data.loadings.resize(1);
  const Figure without = scatter_figure(data, groups, r, "run");
  EXPECT_EQ(count(without.body, "with vectors"), 0);
  EXPECT_NE(without.caption.find("No loading arrows"), std::string::npos);
}

TEST(ScatterFigure, GroupNamesCannotAddCommands) {
  const std::string hostile = "x' ; system('touch pwned') ; print '\nsystem(\"touch pwned\")";
  const PlotData data = two_components({hostile, hostile, hostile});
  const auto groups = group_specimens(data.groups, data.rows);
  const Figure figure = scatter_figure(data, groups, request(1, 2), "run");
  EXPECT_EQ(count(figure.body,
                  "title \"x\\047 \\073 system(\\047touch pwned\\047) \\073 print \\047 "
                  "system(\\042touch pwned\\042)\""),
            1);
  // In the data file's comments the line break is a blank too.
  EXPECT_EQ(count(figure.data, "\nsystem("), 0);
}

// Specimens with two group columns, the joined group their cells with a blank.
PlotData two_factors(const std::vector<std::pair<std::string, std::string>>& cells) {
  std::vector<std::string> groups;
  for (const auto& [a, b] : cells) groups.push_back(a + " " + b);
  PlotData data = two_components(groups);
  data.factor_names = {"species", "sex"};
  for (const auto& [a, b] : cells) data.factors.push_back({a, b});
  return data;
}

TEST(PointStyles, ColourByOneColumnSymbolByTheOther) {
  const PlotData data =
      two_factors({{"gorilla", "F"}, {"chimp", "M"}, {"gorilla", "M"}, {"orang", "F"}});
  const auto groups = group_specimens(data.groups, data.rows);
  const PointStyles styles = point_styles(data, groups, "species", "sex");
  // Groups: gorilla F, chimp M, gorilla M, orang F; species levels gorilla, chimp, orang; sexes
  // F, M.
  const std::pair<int, int> levels[] = {{0, 0}, {1, 1}, {0, 1}, {2, 0}};
  ASSERT_EQ(styles.of_group.size(), 4u);
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(styles.of_group[g].colour, palette_colour(levels[g].first)) << g;
    EXPECT_EQ(styles.of_group[g].point_type, palette_point_type(levels[g].second)) << g;
  }
  EXPECT_FALSE(styles.legend_is_groups);
  std::vector<std::string> legend;
  for (const LegendLine& line : styles.legend) legend.push_back(line.text);
  EXPECT_EQ(legend,
            (std::vector<std::string>{"species", "gorilla", "chimp", "orang", "sex", "F", "M"}));
  // The same column for both is one factor; an unknown name is refused, naming those there are.
  EXPECT_EQ(point_styles(data, groups, "sex", "sex").legend.size(), 3u);
  EXPECT_THROW(point_styles(data, groups, "age", ""), sizepca::DataError);
  EXPECT_TRUE(point_styles(data, groups, "", "").legend_is_groups);
}

TEST(PointStyles, PastTwelveGroupsTheFirstColumnOrNothing) {
  // 3 x 5 = 15 groups: coloured by the first column's 3 levels.
  std::vector<std::pair<std::string, std::string>> cells;
  for (const char* a : {"a", "b", "c"}) {
    for (const char* b : {"1", "2", "3", "4", "5"}) cells.push_back({a, b});
  }
  PlotData data = two_factors(cells);
  auto groups = group_specimens(data.groups, data.rows);
  PointStyles styles = point_styles(data, groups, "", "");
  EXPECT_EQ(styles.legend.size(), 4u);  // "species" and its three levels
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(styles.of_group[g].colour, palette_colour(static_cast<int>(g / 5))) << g;
  }
  EXPECT_NE(styles.caption.find("The 15 groups are more than colour and symbol tell apart (12): "
                                "colour and symbol show the first group column, species (3 "
                                "levels)"),
            std::string::npos);
  // 15 levels in the first column too: one colour, one legend line.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i].first = "s" + std::to_string(i);
  data = two_factors(cells);
  groups = group_specimens(data.groups, data.rows);
  styles = point_styles(data, groups, "", "");
  ASSERT_EQ(styles.legend.size(), 1u);
  EXPECT_EQ(styles.legend[0].text, "15 groups");
  for (const GroupStyle& style : styles.of_group)
    EXPECT_EQ(style.colour, styles.of_group[0].colour);
}

PlotData with_eigenvalues(Method method, int columns, const std::vector<double>& percents) {
  PlotData data;
  data.method = method;
  data.columns = columns;
  data.components = static_cast<int>(percents.size());
  double cumulative = 0;
  for (double percent : percents) {
    data.percents.push_back(percent);
    data.eigenvalues.push_back(percent / 100 * columns);
    data.cumulative.push_back(cumulative += percent);
  }
  return data;
}

TEST(ScreeFigure, BrokenStickByHand) {
  // C = 4: (1/4)(1 + 1/2 + 1/3 + 1/4), (1/4)(1/2 + 1/3 + 1/4), (1/4)(1/3 + 1/4), (1/4)(1/4).
  const auto stick = broken_stick_percents(4, 4);
  const double expected[] = {100 * 25.0 / 48, 100 * 13.0 / 48, 100 * 7.0 / 48, 100 * 3.0 / 48};
  ASSERT_EQ(stick.size(), 4u);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(stick[j], expected[j], 1e-12) << j;
}

TEST(ScreeFigure, TheFirstTenLabelsFromOnePercentAndAnAxisBeyondTheLargestCumulative) {
  std::vector<double> percents = {60, 20, 12, 8, 5, 4, 3, 2, 0.9, 0.5, 0.3, 0.2};
  const PlotData data = with_eigenvalues(Method::gencomp, 12, percents);
  const Figure figure = scree_figure(data, 10, "run");
  EXPECT_EQ(count(figure.data, "\n"), 2 + 10);
  EXPECT_EQ(count(figure.data, "\t\"8.00 %\"\t"), 1);
  EXPECT_EQ(count(figure.data, "\t\"\"\t"), 2);  // PC9 and PC10, below 1 %: no label
  // The cumulative reaches 114.9 at PC10: the axis runs to 120 and a little room above.
  EXPECT_EQ(count(figure.body, "set y2range [0:126]\n"), 1);
  EXPECT_NE(figure.caption.find("the first 10 of the 12 components extracted"), std::string::npos);
  EXPECT_NE(figure.caption.find("can add up to more than 100"), std::string::npos);
  EXPECT_EQ(count(scree_figure(data, 30, "run").data, "\n"), 2 + 12);
}

TEST(LoadingsHeatmap, VariablesByComponentsInTableOrder) {
  PlotData data;
  data.columns = 3;
  data.components = 7;
  data.percents.assign(7, 10);
  data.variable_names = {"FL", "RW", "CL"};
  for (int k = 0; k < 7; ++k) data.loadings.push_back({0.1 * k, -0.2, 1.25});
  const Figure figure = loadings_heatmap(data, "run");
  EXPECT_EQ(figure.name, "run-loadings");
  // A cell per variable and component, a blank line after each component's scan.
  EXPECT_EQ(count(figure.data, "\t\"RW\"\t2\n"), 7);
  EXPECT_EQ(count(figure.data, "\n\n"), 7);
  EXPECT_EQ(count(figure.data, "\n7\t3\t1.25\t\"1.25\"\t\"CL\"\t3\n"), 1);
  // Symmetric colours about 0 up to the largest loading, 1.25.
  EXPECT_EQ(count(figure.body, "set cbrange [-1.25:1.25]"), 1);
  EXPECT_NE(figure.caption.find("it can exceed 1 in magnitude"), std::string::npos);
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
  EXPECT_NE(figure.data.find("1\t0.25\t\"FL\"\t1\n2\t-0.5\t\"RW\"\t2\n3\t0.125\t\"C L\"\t3\n"),
            std::string::npos);
  EXPECT_EQ(figure.caption,
            "The loading of each variable on PC2 (shape 1): 10.00 % of variance (its eigenvector "
            "element times the square root of the eigenvalue, so that it can exceed 1 in "
            "magnitude), in the order of the variables.");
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
  EXPECT_EQ(count(figure.data, "\t\"V"), 40);
  EXPECT_EQ(figure.data.find("\t\"V5\"\t"), std::string::npos);
  EXPECT_NE(figure.data.find("\n1\t-0.06\t\"V6\"\t6\n"), std::string::npos);
  EXPECT_NE(figure.data.find("\n40\t0.45\t\"V45\"\t45\n"), std::string::npos);
  EXPECT_NE(figure.caption.find("for the 40 of the 45 variables with the largest loadings in "
                                "absolute value, in the order of the variables"),
            std::string::npos);
}

}  // namespace
}  // namespace plot
