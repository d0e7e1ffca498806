// The isometry angle of a data matrix.
#include "sizepca/inference/isometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

namespace sizepca::inference {

std::vector<double> isometry_logs(const float* values, int rows, int columns) {
  std::vector<double> logs(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (std::size_t i = 0; i < logs.size(); ++i) {
    logs[i] = std::log(std::max(static_cast<double>(values[i]), 0.000001));
  }
  return logs;
}

namespace {

// The unit eigenvector of the largest eigenvalue of a symmetric matrix held in its lower
// triangle, or nothing when the solver fails. Eigen's eigenvalues alone cost a fraction of its
// whole decomposition, and the one vector wanted follows from the largest of them by inverse
// iteration: solves with Eigen's LU of the matrix shifted just past that root, where each step
// shrinks every other direction by the ratio of the shift's distances to the roots (1e-12 of the
// root against their gap); three steps leave the rounding alone, even from a start orthogonal to
// the vector. Where the LU has no inverse the whole decomposition gives the vector.
std::optional<Eigen::VectorXd> first_eigenvector(const Eigen::MatrixXd& lower) {
  const Eigen::Index n = lower.rows();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> roots(lower, Eigen::EigenvaluesOnly);
  if (roots.info() != Eigen::Success) return std::nullopt;
  const double largest = roots.eigenvalues()(n - 1);
  Eigen::MatrixXd shifted = lower.selfadjointView<Eigen::Lower>();
  shifted.diagonal().array() -= largest + std::max(std::abs(largest), 1.0) * 1e-12;
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(shifted);
  Eigen::VectorXd x = Eigen::VectorXd::Constant(n, 1 / std::sqrt(static_cast<double>(n)));
  for (int step = 0; step < 3; ++step) {
    x = lu.solve(x);
    x.normalize();
  }
  if (x.allFinite()) return x;
  // Eigenvalues come in increasing order: the first eigenvector is the last column.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(lower);
  if (solver.info() != Eigen::Success) return std::nullopt;
  return solver.eigenvectors().col(n - 1);
}

}  // namespace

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
  // The correlations' lower triangle: the solver reads no other.
  Eigen::MatrixXd correlation = Eigen::MatrixXd::Zero(columns, columns);
  correlation.selfadjointView<Eigen::Lower>().rankUpdate(logs.transpose());
  const std::optional<Eigen::VectorXd> first = first_eigenvector(correlation);
  if (!first) return std::numeric_limits<double>::quiet_NaN();
  const double along = std::abs(first->sum()) / std::sqrt(static_cast<double>(columns));
  return std::acos(std::min(along, 1.0)) * 180.0 / std::numbers::pi;
}

double isometry_angle(const float* values, int rows, int columns) {
  std::vector<int> all(static_cast<std::size_t>(rows));
  std::iota(all.begin(), all.end(), 0);
  return isometry_angle(isometry_logs(values, rows, columns), all, columns);
}

}  // namespace sizepca::inference
