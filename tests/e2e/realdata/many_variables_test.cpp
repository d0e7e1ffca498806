// SHAPEPC and GENCOMP at K = C on data with many variables: ten shape factors over isometric size
// and noise, R = 32766 and C = 50. The roots after the real ones are a bulk of nearly equal
// values that no power iteration separates; they must still all be found, right against LAPACK
// on the program's own working matrix, orthogonal, and the same bytes on one thread and seven.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/run.hpp"
#include "tests/e2e/realdata/eigenanalysis_matrix.hpp"
#include "tests/support/eigenpairs.hpp"
#include "tests/support/run_program.hpp"

namespace realdata_test {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

constexpr int kRows = 32766;
constexpr int kCols = 50;

// The model of the synthetic shape data: every variable half size; shape factor f (share
// 0.45 * 0.74^f) a contrast of +1 on a block of variables and -1 on the next, loading on variable
// 1 too; the rest noise. Values exp(2 + 0.3 z) * 10 in 15-character fields, a blank, CR LF.
std::string shape_data(int rows, int cols) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  const double s = 0.5;
  double g[10], g_sum = 0;
  for (int f = 0; f < 10; ++f) g_sum += g[f] = 0.45 * std::pow(0.74, f);
  const int w = std::min(20, (cols - 1) / 10 / 2 * 2);
  std::string text;
  std::vector<double> z(static_cast<std::size_t>(cols));
  char field[32];
  for (int r = 0; r < rows; ++r) {
    double factors[10];
    for (double& factor : factors) factor = normal(random);
    const double size = normal(random);
    for (double& value : z) value = std::sqrt(s) * size + std::sqrt(1 - s) * normal(random);
    double shape = 0;
    for (int f = 0; f < 10; ++f) shape += factors[f] * std::sqrt(g[f]);
    z[0] = std::sqrt(s) * size + std::sqrt((1 - s - 0.05) / g_sum) * shape +
           std::sqrt(0.05) * normal(random);
    for (int f = 0; f < 10 && w > 0 && 1 + w * (f + 1) <= cols; ++f) {
      for (int j = 0; j < w; ++j) {
        const double sign = j < w / 2 ? 1 : -1;
        z[static_cast<std::size_t>(1 + w * f + j)] = std::sqrt(s) * size +
                                                     std::sqrt(g[f]) * factors[f] * sign +
                                                     std::sqrt(1 - s - g[f]) * normal(random);
      }
    }
    for (double value : z) {
      std::snprintf(field, sizeof field, "%15.6f",
                    double(static_cast<float>(std::exp(2 + 0.3 * value) * 10)));
      text += field;
    }
    text += " \r\n";
  }
  return text;
}

// The report to a file, nothing saved, C at every pause, no size-free data.
std::string answers() {
  std::ostringstream out;
  out << "C\nF\nreport.txt\ndata.dat\n" << kRows << '\n' << kCols << "\nN\nN\n" << kCols << "\nN\n";
  for (int pause = 0; pause < 2 * (kCols - 4); ++pause) out << "C\n";
  out << "N\n";
  return out.str();
}

struct Printed {
  std::vector<double> eigenvalue;           // [j]
  std::vector<std::vector<double>> vector;  // [j][i]
};

Printed read_results(const std::string& console) {
  Printed printed;
  printed.eigenvalue.assign(kCols + 1, std::nan(""));
  printed.vector.resize(kCols + 1);
  std::vector<std::string> lines;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream words(lines[n]);
    std::string word, equals;
    int j = 0;
    words >> word >> j;
    if (j < 1 || j > kCols) continue;
    if (word == "EIGENVALUE" && words >> equals && equals == "=") {
      words >> printed.eigenvalue[static_cast<std::size_t>(j)];
    } else if (word == "EIGENVECTOR" && n + 3 + kCols <= lines.size()) {
      for (int i = 0; i < kCols; ++i) {
        printed.vector[static_cast<std::size_t>(j)].push_back(
            std::strtod(lines[n + 3 + static_cast<std::size_t>(i)].c_str(), nullptr));
      }
    }
  }
  return printed;
}

class ManyVariables : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    data_ = new TempDir;
    data_->write("data.dat", shape_data(kRows, kCols));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static TempDir* data_;
};

TempDir* ManyVariables::data_ = nullptr;

TEST_P(ManyVariables, EveryRootFoundOrthogonalAndTheSameOnAnyThreadCount) {
  const std::string program = GetParam();
  const bool projected = program == "shapepc";
  std::string report, console;
  for (const char* threads : {"1", "7"}) {
    TempDir dir;
    std::filesystem::copy_file(*data_ / "data.dat", dir / "data.dat");
    const RunResult run = testing_support::run_program(program, answers(), dir.path(),
                                                       {{"SIZEPCA_THREADS", threads}});
    ASSERT_EQ(run.status, 0) << threads << " threads";
    if (report.empty()) {
      report = dir.read("report.txt");
      console = run.output;
      continue;
    }
    EXPECT_TRUE(dir.read("report.txt") == report) << "the report differs on 7 threads";
    EXPECT_TRUE(run.output == console) << "the console differs on 7 threads";
  }
  EXPECT_NE(report.find("FOUND DIRECTLY: THE ITERATION DOES NOT CONVERGE\r\n"), std::string::npos);
  EXPECT_EQ(report.find("ROOT NOT CONVERGING"), std::string::npos);

  const Rows matrix = eigenanalysis_matrix(
      (*data_ / "data.dat").string(), kRows, kCols,
      projected ? analysis::SizeRemoval::projection : analysis::SizeRemoval::deflation);
  std::vector<testing_support::Eigenpair> roots = testing_support::eigenpairs(matrix);
  if (projected) roots.pop_back();  // the size direction, eigenvalue 0, is no root
  double trace = 0;
  for (int i = 0; i < kCols; ++i)
    trace += matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
  const Printed printed = read_results(console);
  for (int j = 2; j <= kCols; ++j) {
    EXPECT_NEAR(printed.eigenvalue[static_cast<std::size_t>(j)],
                std::max(roots[static_cast<std::size_t>(j - 2)].value, 1e-8), 1e-5 * trace)
        << "component " << j;
  }
  double largest = 0;
  for (int k = projected ? 1 : 2; k <= kCols; ++k) {
    for (int l = projected ? 1 : 2; l < k; ++l) {
      const auto& a = printed.vector[static_cast<std::size_t>(k)];
      const auto& b = printed.vector[static_cast<std::size_t>(l)];
      ASSERT_EQ(a.size(), static_cast<std::size_t>(kCols));
      double ab = 0;
      for (int i = 0; i < kCols; ++i)
        ab += a[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)];
      largest = std::max(largest, std::fabs(ab));
    }
  }
  EXPECT_LE(largest, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Programs, ManyVariables, ::testing::Values("shapepc", "gencomp"));

}  // namespace
}  // namespace realdata_test
