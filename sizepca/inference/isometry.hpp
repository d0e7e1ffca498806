// The isometry angle: how far the main axis of variation of the log data is from isometry.
#pragma once

#include <vector>

namespace sizepca::inference {

// The angle in degrees, arccos |v . u|, between the first eigenvector v of the ordinary
// correlation matrix of the logs of the R x C values (row after row) and the isometric vector
// u = (1/sqrt(C), ...), in double. Values not above 0.000001 are taken as 0.000001 first, as the
// programs take them. A variable without spread gives NaN: its correlations are undefined.
double isometry_angle(const float* values, int rows, int columns);

inline double isometry_angle(const std::vector<float>& values, int rows, int columns) {
  return isometry_angle(values.data(), rows, columns);
}

}  // namespace sizepca::inference
