// A group's centroid and its outlines in the plane of two components: the 95 % data ellipse, the
// 95 % confidence ellipse of its mean and its convex hull.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace plot {

struct Point {
  double x = 0;
  double y = 0;
};

// Mean and sample covariance (denominator n - 1) of a group's points.
struct GroupSpread {
  Point mean;
  double var_x = 0;
  double var_y = 0;
  double cov_xy = 0;
};

// The chi-square quantile with 2 degrees of freedom at 0.95: the squared radius, in units of the
// covariance, of the region that holds 95 % of a bivariate normal sample.
inline constexpr double kChiSquare2At95 = 5.991;

// The fewest points that give an ellipse: with two, the covariance has no width to show.
inline constexpr int kFewestForEllipse = 3;

// Mean and covariance of `points`; nullopt for fewer than two points (no covariance).
std::optional<GroupSpread> spread_of(std::span<const Point> points);

// The outline of the ellipse (p - mean)' S^-1 (p - mean) = 5.991 with S the covariance, as
// `vertices` points, the first repeated at the end so that the outline closes. Empty when the
// covariance is zero (all points equal).
std::vector<Point> ellipse_outline(const GroupSpread& spread, int vertices);

// The spread of the group's mean: the covariance divided by the group's `count` points, whose
// ellipse at the same radius is the 95 % confidence region of the mean.
GroupSpread mean_spread(const GroupSpread& spread, std::size_t count);

// The convex hull of `points`, counter-clockwise from the lowest-leftmost point, the first
// repeated at the end; points on its edges are left out. Empty for fewer than three points or
// when all lie on one line.
std::vector<Point> convex_hull(std::span<const Point> points);

}  // namespace plot
