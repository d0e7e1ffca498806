// The isometry angle against an independent eigen-decomposition (LAPACK) of the correlation
// matrix of the logs, and on data whose angle the geometry fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

#include "sizepca/inference/isometry.hpp"
#include "sizepca/table/report/value_file.hpp"
#include "tests/support/eigenpairs.hpp"

namespace {

using sizepca::inference::isometry_angle;

// The angle from the definition: correlations of the logs by their sums, LAPACK's first vector.
double reference_angle(const std::vector<float>& values, int rows, int columns) {
  std::vector<std::vector<double>> logs(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    double mean = 0;
    for (int r = 0; r < rows; ++r) {
      const double value = values[static_cast<std::size_t>(r * columns + c)];
      logs[c].push_back(std::log(value > 0.000001 ? value : 0.000001));
      mean += logs[c].back() / rows;
    }
    for (double& value : logs[c]) value -= mean;
  }
  std::vector<std::vector<double>> correlation(columns, std::vector<double>(columns));
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < columns; ++j) {
      double ij = 0, ii = 0, jj = 0;
      for (int r = 0; r < rows; ++r) {
        ij += logs[i][r] * logs[j][r];
        ii += logs[i][r] * logs[i][r];
        jj += logs[j][r] * logs[j][r];
      }
      correlation[i][j] = ij / std::sqrt(ii * jj);
    }
  }
  const std::vector<double> first = testing_support::eigenpairs(correlation).front().vector;
  double along = 0;
  for (double element : first) along += element;
  return std::acos(std::min(1.0, std::abs(along) / std::sqrt(columns))) * 180 / std::numbers::pi;
}

TEST(IsometryAngle, AgreesWithLapackOnTheExamples) {
  struct Case {
    const char* file;
    int rows, columns;
  };
  for (const Case& c : {Case{"crabs.dat", 200, 5}, Case{"iris.dat", 150, 4},
                        Case{"apes.dat", 167, 28}, Case{"mice.dat", 76, 15}}) {
    const std::vector<float> values = sizepca::read_value_file(
        std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / c.file, c.rows, c.columns, "data");
    EXPECT_NEAR(isometry_angle(values, c.rows, c.columns),
                reference_angle(values, c.rows, c.columns), 1e-6)
        << c.file;
  }
}

// A replicate's angle, from the data's logs taken once and the rows it picks (some several
// times, some not at all), is the angle of the values it picks.
TEST(IsometryAngle, AReplicatesAngleIsThatOfItsValues) {
  const int rows = 167, columns = 28;
  const std::vector<float> values = sizepca::read_value_file(
      std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / "apes.dat", rows, columns, "data");
  const sizepca::inference::IsometryLogs logs =
      sizepca::inference::isometry_logs(values.data(), rows, columns);
  std::mt19937_64 engine(11);
  for (int replicate = 0; replicate < 5; ++replicate) {
    std::vector<int> picked;
    std::vector<float> picked_values;
    for (int r = 0; r < rows; ++r) {
      const int row = static_cast<int>(engine() % rows);
      picked.push_back(row);
      picked_values.insert(picked_values.end(), values.begin() + row * columns,
                           values.begin() + (row + 1) * columns);
    }
    EXPECT_NEAR(isometry_angle(logs, picked), reference_angle(picked_values, rows, columns), 1e-6)
        << "replicate " << replicate;
  }
}

TEST(IsometryAngle, GeometryFixesSomeAngles) {
  std::mt19937_64 engine(3);
  std::normal_distribution<double> normal;
  std::vector<float> together, opposed, isometric;
  for (int r = 0; r < 40; ++r) {
    const double size = normal(engine);
    const double noise = 0.1 * normal(engine);
    // Two variables: the first vector of a 2 x 2 correlation matrix is (1, 1)/sqrt 2 when they
    // go together, (1, -1)/sqrt 2 when they are opposed.
    together.push_back(static_cast<float>(std::exp(size)));
    together.push_back(static_cast<float>(std::exp(size + noise)));
    opposed.push_back(static_cast<float>(std::exp(size)));
    opposed.push_back(static_cast<float>(std::exp(-size + noise)));
    // Four variables with equal correlations: the first vector is isometric.
    for (int c = 0; c < 4; ++c)
      isometric.push_back(static_cast<float>(std::exp(size + 0.3 * normal(engine))));
  }
  EXPECT_NEAR(isometry_angle(together, 40, 2), 0, 1e-5);
  EXPECT_NEAR(isometry_angle(opposed, 40, 2), 90, 1e-5);
  EXPECT_NEAR(isometry_angle(isometric, 40, 4), reference_angle(isometric, 40, 4), 1e-6);
  EXPECT_LT(isometry_angle(isometric, 40, 4), 10);
}

TEST(IsometryAngle, SmallValuesAreRaisedAsTheProgramsRaiseThem) {
  const std::vector<float> raw = {0, 2, -3, 4, 1, 1, 2, 9, 5, 3};
  std::vector<float> raised = raw;
  for (float& value : raised) value = value > 0.000001f ? value : 0.000001f;
  EXPECT_EQ(isometry_angle(raw, 5, 2), isometry_angle(raised, 5, 2));
  const std::vector<float> constant = {1, 2, 1, 3, 1, 4};
  EXPECT_TRUE(std::isnan(isometry_angle(constant, 3, 2)));
}

}  // namespace
