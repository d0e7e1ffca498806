// The isometry angle of a data matrix.
#include "sizepca/inference/isometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sizepca::inference {

double isometry_angle(const float* values, int rows, int columns) {
  Eigen::MatrixXd logs(rows, columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double value = values[static_cast<std::size_t>(r) * columns + c];
      logs(r, c) = std::log(std::max(value, 0.000001));
    }
  }
  const Eigen::RowVectorXd means = logs.colwise().mean();
  logs.rowwise() -= means;
  const Eigen::RowVectorXd norms = logs.colwise().norm();
  if ((norms.array() == 0).any()) return std::numeric_limits<double>::quiet_NaN();
  logs.array().rowwise() /= norms.array();
  const Eigen::MatrixXd correlation = logs.transpose() * logs;
  // Eigenvalues come in increasing order: the first eigenvector is the last column.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(correlation);
  if (solver.info() != Eigen::Success) return std::numeric_limits<double>::quiet_NaN();
  const Eigen::VectorXd first = solver.eigenvectors().col(columns - 1);
  const double along = std::abs(first.sum()) / std::sqrt(static_cast<double>(columns));
  return std::acos(std::min(along, 1.0)) * 180.0 / std::numbers::pi;
}

}  // namespace sizepca::inference
