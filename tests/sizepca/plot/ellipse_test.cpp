// The group spread and the 95 % data ellipse against a case worked by hand.
#include "sizepca/plot/ellipse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plot {
namespace {

// Three points around (10, 20) with deviations (2, 1), (-1, 1), (-1, -2): sums of squares 6 and
// 6, sum of cross products 3, so with denominator n - 1 = 2 the covariance is [[3, 1.5],
// [1.5, 3]]: eigenvalues 4.5 along (1, 1) and 1.5 along (1, -1).
const std::vector<Point> kPoints = {{12, 21}, {9, 21}, {9, 18}};

TEST(Ellipse, SpreadOfThreePointsByHand) {
  const auto spread = spread_of(kPoints);
  ASSERT_TRUE(spread);
  EXPECT_DOUBLE_EQ(spread->mean.x, 10);
  EXPECT_DOUBLE_EQ(spread->mean.y, 20);
  EXPECT_DOUBLE_EQ(spread->var_x, 3);
  EXPECT_DOUBLE_EQ(spread->var_y, 3);
  EXPECT_DOUBLE_EQ(spread->cov_xy, 1.5);
}

TEST(Ellipse, OutlineByHand) {
  const auto outline = ellipse_outline(*spread_of(kPoints), 96);
  ASSERT_EQ(outline.size(), 97u);
  EXPECT_DOUBLE_EQ(outline.front().x, outline.back().x);
  EXPECT_DOUBLE_EQ(outline.front().y, outline.back().y);
  // The first vertex is the end of the major axis: along (1, 1) at sqrt(5.991 * 4.5).
  const double major = std::sqrt(5.991 * 4.5);
  EXPECT_NEAR(outline[0].x, 10 + major / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(outline[0].y, 20 + major / std::sqrt(2.0), 1e-12);
  // A quarter of the way round, the end of the minor axis, along (-1, 1) at sqrt(5.991 * 1.5).
  const double minor = std::sqrt(5.991 * 1.5);
  EXPECT_NEAR(outline[24].x, 10 - minor / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(outline[24].y, 20 + minor / std::sqrt(2.0), 1e-12);
  // Every vertex lies on (p - m)' S^-1 (p - m) = 5.991, S^-1 = [[3, -1.5], [-1.5, 3]] / 6.75.
  double widest = 0;
  for (const Point& p : outline) {
    const double dx = p.x - 10;
    const double dy = p.y - 20;
    EXPECT_NEAR((3 * dx * dx - 3 * dx * dy + 3 * dy * dy) / 6.75, 5.991, 1e-9);
    widest = std::max(widest, std::fabs(dx));
  }
  // The ellipse reaches sqrt(5.991 * var_x) either side of the mean; 96 vertices come within
  // a small fraction of it.
  EXPECT_NEAR(widest, std::sqrt(5.991 * 3), 0.01);
  EXPECT_LE(widest, std::sqrt(5.991 * 3) + 1e-12);
}

TEST(Ellipse, AxisAlignedWhenUncorrelated) {
  const GroupSpread spread{{0, 0}, 4, 1, 0};
  const auto outline = ellipse_outline(spread, 4);
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_NEAR(outline[0].x, 2 * std::sqrt(5.991), 1e-12);
  EXPECT_NEAR(outline[0].y, 0, 1e-12);
  EXPECT_NEAR(outline[1].x, 0, 1e-12);
  EXPECT_NEAR(outline[1].y, std::sqrt(5.991), 1e-12);
}

TEST(Ellipse, NoSpreadNoOutline) {
  EXPECT_FALSE(spread_of(std::vector<Point>{}));
  EXPECT_FALSE(spread_of(std::vector<Point>{{1, 2}}));
  const auto same = spread_of(std::vector<Point>{{1, 2}, {1, 2}, {1, 2}});
  ASSERT_TRUE(same);
  EXPECT_TRUE(ellipse_outline(*same, 96).empty());
  // Points on a line: a flat ellipse, its minor axis zero.
  const auto line = spread_of(std::vector<Point>{{0, 0}, {1, 1}, {2, 2}});
  const auto outline = ellipse_outline(*line, 4);
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_NEAR(outline[1].x, 1, 1e-12);
  EXPECT_NEAR(outline[1].y, 1, 1e-12);
}

TEST(Ellipse, TheMeansSpreadIsTheCovarianceOverN) {
  const GroupSpread mean = mean_spread(*spread_of(kPoints), kPoints.size());
  EXPECT_DOUBLE_EQ(mean.mean.x, 10);
  EXPECT_DOUBLE_EQ(mean.var_x, 1);
  EXPECT_DOUBLE_EQ(mean.var_y, 1);
  EXPECT_DOUBLE_EQ(mean.cov_xy, 0.5);
}

TEST(Ellipse, ConvexHullCounterClockwiseWithoutInnerOrEdgePoints) {
  // A square with a point inside, one on an edge and a corner given twice.
  const std::vector<Point> points = {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 0}, {2, 2}};
  const auto hull = convex_hull(points);
  ASSERT_EQ(hull.size(), 5u);
  const Point expected[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(hull[i].x, expected[i].x) << i;
    EXPECT_EQ(hull[i].y, expected[i].y) << i;
  }
  EXPECT_TRUE(convex_hull(std::vector<Point>{{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(convex_hull(std::vector<Point>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
}

}  // namespace
}  // namespace plot
