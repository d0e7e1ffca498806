// A group's centroid and its outlines in the plane of two components: the 95 % data ellipse, the
// 95 % confidence ellipse of its mean and its convex hull.
#include "sizepca/plot/ellipse.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plot {

std::optional<GroupSpread> spread_of(std::span<const Point> points) {
  if (points.size() < 2) return std::nullopt;
  const double n = static_cast<double>(points.size());
  GroupSpread spread;
  for (const Point& p : points) {
    spread.mean.x += p.x;
    spread.mean.y += p.y;
  }
  spread.mean.x /= n;
  spread.mean.y /= n;
  for (const Point& p : points) {
    const double dx = p.x - spread.mean.x;
    const double dy = p.y - spread.mean.y;
    spread.var_x += dx * dx;
    spread.var_y += dy * dy;
    spread.cov_xy += dx * dy;
  }
  spread.var_x /= n - 1;
  spread.var_y /= n - 1;
  spread.cov_xy /= n - 1;
  return spread;
}

// The ellipse's axes are the eigenvectors of the 2 x 2 covariance, its semi-axes the square roots
// of 5.991 times the eigenvalues; the closed form for a symmetric 2 x 2 matrix avoids a solver.
std::vector<Point> ellipse_outline(const GroupSpread& spread, int vertices) {
  const double centre = (spread.var_x + spread.var_y) / 2;
  const double half_gap = std::hypot((spread.var_x - spread.var_y) / 2, spread.cov_xy);
  const double major = centre + half_gap;
  const double minor = std::max(centre - half_gap, 0.0);
  if (!(major > 0) || vertices < 3) return {};
  const double angle = std::atan2(2 * spread.cov_xy, spread.var_x - spread.var_y) / 2;
  const double a = std::sqrt(kChiSquare2At95 * major);
  const double b = std::sqrt(kChiSquare2At95 * minor);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  std::vector<Point> outline;
  outline.reserve(static_cast<std::size_t>(vertices) + 1);
  for (int i = 0; i < vertices; ++i) {
    const double t = 2 * std::numbers::pi * i / vertices;
    const double u = a * std::cos(t);
    const double v = b * std::sin(t);
    outline.push_back({spread.mean.x + u * c - v * s, spread.mean.y + u * s + v * c});
  }
  outline.push_back(outline.front());
  return outline;
}

GroupSpread mean_spread(const GroupSpread& spread, std::size_t count) {
  const double n = static_cast<double>(count);
  return {spread.mean, spread.var_x / n, spread.var_y / n, spread.cov_xy / n};
}

namespace {

// Twice the signed area of the triangle o, a, b: positive when o, a, b turn counter-clockwise.
double turn(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

// Andrew's monotone chain: the lower hull left to right, then the upper hull right to left.
std::vector<Point> convex_hull(std::span<const Point> points) {
  std::vector<Point> sorted(points.begin(), points.end());
  std::sort(sorted.begin(), sorted.end(),
            [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (sorted.size() < 3) return {};
  std::vector<Point> hull(2 * sorted.size());
  std::size_t size = 0;
  for (const Point& p : sorted) {
    while (size >= 2 && turn(hull[size - 2], hull[size - 1], p) <= 0) --size;
    hull[size++] = p;
  }
  const std::size_t lower = size + 1;
  for (std::size_t i = sorted.size() - 1; i-- > 0;) {
    while (size >= lower && turn(hull[size - 2], hull[size - 1], sorted[i]) <= 0) --size;
    hull[size++] = sorted[i];
  }
  hull.resize(size);  // ends with the first point again
  if (hull.size() < 4) return {};
  return hull;
}

}  // namespace plot
