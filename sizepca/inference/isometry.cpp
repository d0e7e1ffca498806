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

IsometryLogs isometry_logs(const float* values, int rows, int columns) {
  IsometryLogs logs{rows, columns, {}};
  const auto width = static_cast<std::size_t>(columns);
  logs.centred.resize(static_cast<std::size_t>(rows) * width);
  std::vector<double> means(width, 0.0);
  for (std::size_t i = 0; i < logs.centred.size(); ++i) {
    logs.centred[i] = std::log(std::max(static_cast<double>(values[i]), 0.000001));
    means[i % width] += logs.centred[i];
  }
  for (double& mean : means) mean /= rows;
  for (std::size_t i = 0; i < logs.centred.size(); ++i) logs.centred[i] -= means[i % width];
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

double isometry_angle(const IsometryLogs& logs, const std::vector<int>& picked) {
  const int columns = logs.columns;
  const auto width = static_cast<std::size_t>(columns);
  // Each row picked once, weighted by how often it is picked: the sums of squares and products
  // and the sums of the logs, and whether each variable takes more than one value.
  std::vector<int> times(static_cast<std::size_t>(logs.rows), 0);
  for (const int row : picked) ++times[static_cast<std::size_t>(row)];
  const auto distinct = static_cast<Eigen::Index>(
      std::count_if(times.begin(), times.end(), [](int n) { return n > 0; }));
  Eigen::MatrixXd weighted(distinct, columns);
  Eigen::RowVectorXd sums = Eigen::RowVectorXd::Zero(columns);
  const double* first = nullptr;
  std::vector<char> varies(width, 0);
  Eigen::Index at = 0;
  for (std::size_t row = 0; row < times.size(); ++row) {
    if (times[row] == 0) continue;
    const double* values = logs.centred.data() + row * width;
    if (first == nullptr) first = values;
    const double root = std::sqrt(static_cast<double>(times[row]));
    for (int c = 0; c < columns; ++c) {
      weighted(at, c) = root * values[c];
      sums(c) += times[row] * values[c];
      varies[static_cast<std::size_t>(c)] |= values[c] != first[c];
    }
    ++at;
  }
  if (std::find(varies.begin(), varies.end(), 0) != varies.end())
    return std::numeric_limits<double>::quiet_NaN();
  // The correlations' lower triangle, from the sums: the solver reads no other.
  Eigen::MatrixXd correlation = Eigen::MatrixXd::Zero(columns, columns);
  correlation.selfadjointView<Eigen::Lower>().rankUpdate(weighted.transpose());
  const auto n = static_cast<double>(picked.size());
  for (int k = 0; k < columns; ++k) {
    for (int j = k; j < columns; ++j) correlation(j, k) -= sums(j) * sums(k) / n;
  }
  const Eigen::VectorXd spread = correlation.diagonal().cwiseSqrt();
  for (int k = 0; k < columns; ++k) {
    for (int j = k; j < columns; ++j) correlation(j, k) /= spread(j) * spread(k);
  }
  const std::optional<Eigen::VectorXd> vector = first_eigenvector(correlation);
  if (!vector) return std::numeric_limits<double>::quiet_NaN();
  const double along = std::abs(vector->sum()) / std::sqrt(static_cast<double>(columns));
  return std::acos(std::min(along, 1.0)) * 180.0 / std::numbers::pi;
}

double isometry_angle(const float* values, int rows, int columns) {
  std::vector<int> all(static_cast<std::size_t>(rows));
  std::iota(all.begin(), all.end(), 0);
  return isometry_angle(isometry_logs(values, rows, columns), all);
}

}  // namespace sizepca::inference
