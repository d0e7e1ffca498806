// Data sets drawn for the tests.
#include "tests/sizepca/inference/synthetic.hpp"

#include <cmath>
#include <random>

#include "sizepca/table/import/sidecars.hpp"

namespace inference_testing {

// Independent normal draws become correlated logs through the Cholesky factor, so the sample's own
// correlations only scatter around the given matrix. Draws are taken specimen by specimen, so for
// one seed and matrix a larger `rows` extends the same data.
std::vector<float> lognormal_values(const Eigen::MatrixXd& correlation, int rows,
                                    std::uint64_t seed) {
  const auto columns = static_cast<int>(correlation.rows());
  // The factorization needs a positive definite matrix. The diagonal need not be 1: a covariance
  // matrix works the same way.
  const Eigen::MatrixXd lower = correlation.llt().matrixL();
  std::mt19937_64 engine(seed);
  std::normal_distribution<double> normal;
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(rows) * columns);
  Eigen::VectorXd z(columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) z(c) = normal(engine);
    const Eigen::VectorXd logs = lower * z;
    // The 3 moves the median of each variable to exp(3), about 20, and leaves the covariances of
    // the logs as they are.
    for (int c = 0; c < columns; ++c) values.push_back(static_cast<float>(std::exp(3 + logs(c))));
  }
  return values;
}

// Removes the sampling error from the draws before correlating them, in three steps: centre,
// whiten, then multiply by the factor.
std::vector<float> exact_lognormal_values(const Eigen::MatrixXd& correlation, int rows,
                                          std::uint64_t seed) {
  const auto columns = static_cast<int>(correlation.rows());
  std::mt19937_64 engine(seed);
  std::normal_distribution<double> normal;
  Eigen::MatrixXd z(rows, columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) z(r, c) = normal(engine);
  }
  // Centring has to come first, since the product below is a covariance only for columns of mean
  // 0.
  z.rowwise() -= z.colwise().mean();
  const Eigen::MatrixXd covariance = z.transpose() * z / (rows - 1);
  // The inverse root exists only if the covariance has full rank; centring costs one dimension, so
  // `rows` must exceed `columns`.
  z *= Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(covariance).operatorInverseSqrt();
  // Specimens are rows here, so the factor is transposed and stands on the right: the covariance
  // becomes L I L'.
  const Eigen::MatrixXd logs = z * correlation.llt().matrixL().transpose();
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(rows) * columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      values.push_back(static_cast<float>(std::exp(3 + logs(r, c))));
  }
  return values;
}

Eigen::MatrixXd separated_population() {
  // Found once by a search over rotations of the shape directions for a unit diagonal.
  Eigen::MatrixXd p(5, 5);
  p << 0.99999999999999267, -0.24362466671464647, 0.080403759453437307, 0.63149937638039411,
      -0.26827846911917763,  //
      -0.24362466671464653, 0.99999999999991895, 0.1845231786819147, -0.23241628384532978,
      0.49151777187814238,  //
      0.080403759453437335, 0.18452317868191473, 1.0000000000000686, -0.12038536395575059,
      0.055458425820329782,  //
      0.63149937638039411, -0.23241628384532978, -0.12038536395575059, 0.99999999999999867,
      -0.078697728579312481,  //
      -0.26827846911917763, 0.4915177718781425, 0.055458425820329754, -0.078697728579312481,
      1.0000000000000178;
  // Scaling rows and columns alike brings the diagonal to 1 to rounding and keeps the matrix
  // symmetric.
  const Eigen::VectorXd scale = p.diagonal().cwiseSqrt().cwiseInverse();
  return scale.asDiagonal() * p * scale.asDiagonal();
}

// Sums one rank-one term per eigenvalue. The diagonal adds up to `size` plus the roots: 1.5 with
// 1.0, 0.97, 0.5 and 0.3 gives 4.27 over 5 variables, so it is all ones only for suitable input.
Eigen::MatrixXd correlation_from(double size, const Eigen::MatrixXd& shape,
                                 const std::vector<double>& roots) {
  const auto columns = static_cast<int>(shape.rows());
  const Eigen::VectorXd u = Eigen::VectorXd::Constant(columns, 1 / std::sqrt(columns));
  Eigen::MatrixXd m = size * u * u.transpose();
  // Directions without a root keep eigenvalue 0, and the matrix is then not positive definite.
  for (std::size_t k = 0; k < roots.size(); ++k) {
    const Eigen::VectorXd q = shape.col(static_cast<Eigen::Index>(k));
    m += roots[k] * q * q.transpose();
  }
  return m;
}

Eigen::MatrixXd shape_basis(int columns) {
  const Eigen::VectorXd u = Eigen::VectorXd::Constant(columns, 1 / std::sqrt(columns));
  // Takes u to 0 and leaves vectors orthogonal to it unchanged.
  const Eigen::MatrixXd projection =
      Eigen::MatrixXd::Identity(columns, columns) - u * u.transpose();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(projection);
  // Eigenvalue 0 (along u) comes first; the other C - 1 are 1.
  return solver.eigenvectors().rightCols(columns - 1);
}

// `values` must hold rows x columns numbers, row after row; the file names are only labels here.
sizepca::inference::RunInputs memory_inputs(std::vector<float> values, int rows, int columns,
                                            int components, sizepca::Method method) {
  sizepca::inference::RunInputs inputs;
  inputs.report.method = method;
  inputs.report.data_file = "memory.dat";
  inputs.report.rows = rows;
  inputs.report.columns = columns;
  inputs.report.components = components;
  inputs.report_file = "memory.rep";
  inputs.data_file = "memory.dat";
  inputs.values = std::move(values);
  inputs.variables = sizepca::default_variable_names(static_cast<std::size_t>(columns));
  return inputs;
}

}  // namespace inference_testing
