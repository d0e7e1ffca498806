// The isometry angle of a data matrix.
#include "sizepca/inference/isometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <numeric>

namespace sizepca::inference {

std::vector<double> isometry_logs(const float* values, int rows, int columns) {
  std::vector<double> logs(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (std::size_t i = 0; i < logs.size(); ++i) {
    logs[i] = std::log(std::max(static_cast<double>(values[i]), 0.000001));
  }
  return logs;
}

double isometry_angle(const std::vector<double>& all_logs, const std::vector<int>& picked,
                      int columns) {
  const auto rows = static_cast<Eigen::Index>(picked.size());
  const auto width = static_cast<std::size_t>(columns);
  Eigen::MatrixXd logs(rows, columns);
  for (Eigen::Index r = 0; r < rows; ++r) {
    const double* row = all_logs.data() + static_cast<std::size_t>(picked[r]) * width;
    for (int c = 0; c < columns; ++c) logs(r, c) = row[c];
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

double isometry_angle(const float* values, int rows, int columns) {
  std::vector<int> all(static_cast<std::size_t>(rows));
  std::iota(all.begin(), all.end(), 0);
  return isometry_angle(isometry_logs(values, rows, columns), all, columns);
}

}  // namespace sizepca::inference
