// Angles between directions and the chance of a random direction coming as close: exact values
// in two and three dimensions, and uniformity of P for random pairs in 28.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "sizepca/inference/random_angle.hpp"

namespace {

using sizepca::inference::acute_angle;
using sizepca::inference::random_angle_probability;

TEST(RandomAngle, ExactInTwoAndThreeDimensions) {
  for (double degrees : {0.0, 0.5, 1.0, 10.0, 30.0, 45.0, 60.0, 72.5, 89.0, 90.0}) {
    // In the plane a random line is within the angle on an arc of 4 x angle of 360 degrees.
    EXPECT_NEAR(random_angle_probability(degrees, 2), 2 * degrees / 180, 1e-12) << degrees;
    // On the sphere: the two caps of half-angle `degrees`, 2 x 2 pi (1 - cos) of 4 pi.
    EXPECT_NEAR(random_angle_probability(degrees, 3),
                1 - std::cos(degrees * std::numbers::pi / 180), 1e-12)
        << degrees;
  }
}

TEST(RandomAngle, AcuteAngleOfVectors) {
  struct Case {
    std::vector<float> a, b;
    double degrees;
  };
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90},       {{1, 0}, {1, 1}, 45},       {{1, 0}, {-1, 1}, 45},
      {{2, 0, 0}, {-3, 0, 0}, 0}, {{1, 1, 0}, {0, 1, 1}, 60}, {{3, 4}, {-4, 3}, 90},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(acute_angle(c.a.data(), c.b.data(), static_cast<int>(c.a.size())), c.degrees, 1e-9);
  }
  const std::vector<float> zero = {0, 0}, one = {1, 0};
  EXPECT_TRUE(std::isnan(acute_angle(zero.data(), one.data(), 2)));
}

// P of the angle between two independent uniform directions is itself uniform on 0 to 1.
TEST(RandomAngle, UniformForRandomPairsIn28Dimensions) {
  constexpr int kColumns = 28;
  constexpr int kPairs = 10000;
  std::mt19937_64 engine(28);
  std::normal_distribution<double> normal;
  std::vector<double> p;
  p.reserve(kPairs);
  std::vector<float> a(kColumns), b(kColumns);
  for (int pair = 0; pair < kPairs; ++pair) {
    for (int i = 0; i < kColumns; ++i) {
      a[static_cast<std::size_t>(i)] = static_cast<float>(normal(engine));
      b[static_cast<std::size_t>(i)] = static_cast<float>(normal(engine));
    }
    p.push_back(random_angle_probability(acute_angle(a.data(), b.data(), kColumns), kColumns));
  }
  std::sort(p.begin(), p.end());
  double distance = 0;  // Kolmogorov's, from the uniform distribution
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double n = static_cast<double>(p.size());
    distance = std::max({distance, std::abs(p[i] - static_cast<double>(i) / n),
                         std::abs(p[i] - static_cast<double>(i + 1) / n)});
  }
  EXPECT_LT(distance, 0.02);
  EXPECT_GE(p.front(), 0);
  EXPECT_LE(p.back(), 1);
}

}  // namespace
