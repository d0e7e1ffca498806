// Angles between components, and how likely a random direction is to come as close.
#pragma once

namespace sizepca::inference {

// The acute angle in degrees, arccos |a . b| x 180 / pi, between two vectors of `columns`
// elements taken to unit length, in double. NaN when either vector is zero.
double acute_angle(const float* a, const float* b, int columns);

// The probability that a direction drawn uniformly at random in `columns` dimensions makes an
// angle of at most `degrees` with a given direction (the acute angle, either way along it):
// the regularised incomplete beta function I(sin^2 angle; (C - 1)/2, 1/2).
double random_angle_probability(double degrees, int columns);

}  // namespace sizepca::inference
