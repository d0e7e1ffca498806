// The isometry angle: how far the main axis of variation of the log data is from isometry.
#pragma once

#include <vector>

namespace sizepca::inference {

// The logs the angle is taken of: log(value) in double, values not above 0.000001 taken as
// 0.000001 first, as the programs take them; centred by their means over all rows. A replicate
// repeats rows of the data, so their logs are taken once for all replicates; and centred near
// every replicate's own means, the sums of a replicate's correlations do not cancel.
struct IsometryLogs {
  int rows = 0, columns = 0;
  std::vector<double> centred;  // R x C, row after row
};
IsometryLogs isometry_logs(const float* values, int rows, int columns);

// The angle in degrees, arccos |v . u|, between the first eigenvector v of the ordinary
// correlation matrix of the rows `picked` of the logs (any order, repeats counted) and the
// isometric vector u = (1/sqrt(C), ...), in double. A variable without spread gives NaN: its
// correlations are undefined.
double isometry_angle(const IsometryLogs& logs, const std::vector<int>& picked);

// The same for the R x C values (row after row), all their rows.
double isometry_angle(const float* values, int rows, int columns);

inline double isometry_angle(const std::vector<float>& values, int rows, int columns) {
  return isometry_angle(values.data(), rows, columns);
}

}  // namespace sizepca::inference
