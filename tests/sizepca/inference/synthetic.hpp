// Data sets drawn for the tests: specimens whose logs are multivariate normal with a chosen
// correlation matrix, and the run inputs that hold them in memory.
#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <vector>

#include "sizepca/inference/run_inputs.hpp"

namespace inference_testing {

// R x C values, row after row: exp(3 + L z) for z standard normal and L L' = correlation.
std::vector<float> lognormal_values(const Eigen::MatrixXd& correlation, int rows,
                                    std::uint64_t seed);

// The same, whitened so that the sample correlation matrix of the logs is `correlation` itself
// (to rounding): the analysis then finds the population's components.
std::vector<float> exact_lognormal_values(const Eigen::MatrixXd& correlation, int rows,
                                          std::uint64_t seed);

// The coverage test's population: a 5 x 5 correlation matrix with isometric size 1.2 and shape
// roots 2.0, 1.0, 0.5 and 0.3.
Eigen::MatrixXd separated_population();

// The correlation matrix with isometric size `size` (the eigenvalue of u = (1/sqrt C, ...)) and
// shape roots `roots` along `shape` (C x (C - 1), orthonormal columns orthogonal to u).
Eigen::MatrixXd correlation_from(double size, const Eigen::MatrixXd& shape,
                                 const std::vector<double>& roots);

// A report's run held in memory, as read_run_inputs would give it.
sizepca::inference::RunInputs memory_inputs(std::vector<float> values, int rows, int columns,
                                            int components,
                                            sizepca::Method method = sizepca::Method::shapepc);

// An orthonormal basis of the directions orthogonal to u, C x (C - 1).
Eigen::MatrixXd shape_basis(int columns);

}  // namespace inference_testing
