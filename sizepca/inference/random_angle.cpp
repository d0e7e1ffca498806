// Angles between components, and how likely a random direction is to come as close.
#include "sizepca/inference/random_angle.hpp"

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <numbers>

#include "sizepca/inference/matching.hpp"

namespace sizepca::inference {

double acute_angle(const float* a, const float* b, int columns) {
  const double c = cosine(a, b, columns);
  return std::acos(std::min(std::abs(c), 1.0)) * 180.0 / std::numbers::pi;
}

double random_angle_probability(double degrees, int columns) {
  if (!std::isfinite(degrees)) return std::numeric_limits<double>::quiet_NaN();
  if (degrees >= 90) return 1;
  if (degrees <= 0) return 0;
  const double s = std::sin(degrees * std::numbers::pi / 180.0);
  return boost::math::ibeta((columns - 1) / 2.0, 0.5, s * s);
}

}  // namespace sizepca::inference
