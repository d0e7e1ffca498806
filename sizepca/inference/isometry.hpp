// The isometry angle: how far the main axis of variation of the log data is from isometry.
#pragma once

#include <vector>

namespace sizepca::inference {

// The logs the angle is taken of, row after row: log(value) in double, values not above
// 0.000001 taken as 0.000001 first, as the programs take them. A replicate repeats rows of the
// data, so their logs are taken once for all replicates.
std::vector<double> isometry_logs(const float* values, int rows, int columns);

// The angle in degrees, arccos |v . u|, between the first eigenvector v of the ordinary
// correlation matrix of the rows `picked` of the logs (in that order) and the isometric vector
// u = (1/sqrt(C), ...), in double. A variable without spread gives NaN: its correlations are
// undefined.
double isometry_angle(const std::vector<double>& logs, const std::vector<int>& picked, int columns);

// The same for the R x C values (row after row), all their rows.
double isometry_angle(const float* values, int rows, int columns);

inline double isometry_angle(const std::vector<float>& values, int rows, int columns) {
  return isometry_angle(values.data(), rows, columns);
}

}  // namespace sizepca::inference
