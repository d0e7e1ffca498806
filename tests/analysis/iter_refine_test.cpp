// The double-precision continuation of a stalled root: its stops and its convergence, worked out
// by hand on small matrices, its product bit for bit the plain loop, and iter handing a stalled
// root over to it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/iter.hpp"
#include "analysis/iter_refine.hpp"
#include "analysis/run.hpp"
#include "numeric/matrix.hpp"
#include "tests/analysis/stage_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"

namespace {

using analysis::refine_root;
using analysis::RefineStop;
using Rows = std::vector<std::vector<double>>;

numeric::Matrix matrix(const Rows& rows) {
  const auto n = static_cast<float>(rows.size());
  numeric::Matrix a(n, n);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      a.at(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = static_cast<float>(rows[i][j]);
    }
  }
  return a;
}

// A trial vector as iter keeps it: element 0 unused.
std::vector<float> trial(std::initializer_list<float> elements) {
  std::vector<float> x{0};
  x.insert(x.end(), elements);
  return x;
}

struct StopCase {
  const char* name;
  Rows a;
  std::vector<float> x;
  RefineStop stop;
  long iterations;
};

// y = (0, 0) at once: no element to normalise by. diag(1, -1) from (1, 1): the products
// alternate between (1, -1) and (1, 1), the sign test sees s = 0, so d = 2 every time and the
// 100th iteration stops. diag(1, r) with r = 1 - 2^-20: x = (1, r^n) and d = r^(n-1)(1 - r)
// falls at every iteration but is still about 9e-7 at the 100 000th.
TEST(RefineRoot, Stops) {
  const double r = 1 - std::ldexp(1.0, -20);
  const std::vector<StopCase> cases = {
      {"zero product", {{1, -1}, {-1, 1}}, trial({1, 1}), RefineStop::zero_product, 1},
      {"change stops falling", {{1, 0}, {0, -1}}, trial({1, 1}), RefineStop::stalled, 100},
      {"iteration limit", {{1, 0}, {0, r}}, trial({1, 1}), RefineStop::iteration_limit, 100000},
  };
  for (const StopCase& c : cases) {
    const auto root = refine_root(matrix(c.a), c.x.data(), 2);
    EXPECT_EQ(root.stop, c.stop) << c.name;
    EXPECT_EQ(root.iterations, c.iterations) << c.name;
    EXPECT_TRUE(root.vector.empty()) << c.name;
  }
}

struct ConvergedCase {
  const char* name;
  Rows a;
  std::vector<float> x;
  long iterations;
  float eigenvalue;
  std::vector<float> vector;
};

// diag(2, 1) from (1, 1): x = (1, 2^-n) and d = 2^-n, first at most 1e-10 at n = 34; the
// Rayleigh quotient rounds to 2. From (-1, 0.1): the product (-2, 0.1) normalised is
// (1, -0.05), on the far side of x (s < 0), so it is negated to (-1, 0.05); the vector ends
// near (-1, 0) and is turned to (1, -0.1 * 2^-n). diag(1, 2) from (0, -1): y = (0, -2),
// x' = (0, 1) negated to (0, -1), d = 0 at once; the first non-zero element is negative, so
// the vector is (+0, 1).
TEST(RefineRoot, ConvergesWithTheSignRule) {
  const float tiny = std::ldexp(1.0f, -34);
  const std::vector<ConvergedCase> cases = {
      {"dominant first", {{2, 0}, {0, 1}}, trial({1, 1}), 34, 2, {0, 1, tiny}},
      {"opposite orientation",
       {{2, 0}, {0, 1}},
       trial({-1, 0.1f}),
       30,
       2,
       {0, 1, static_cast<float>(-0.1 * std::ldexp(1.0, -30))}},
      {"zero first element", {{1, 0}, {0, 2}}, trial({0, -1}), 1, 2, {0, 0, 1}},
  };
  for (const ConvergedCase& c : cases) {
    const auto root = refine_root(matrix(c.a), c.x.data(), 2);
    ASSERT_EQ(root.stop, RefineStop::converged) << c.name;
    EXPECT_EQ(root.iterations, c.iterations) << c.name;
    EXPECT_EQ(root.eigenvalue, c.eigenvalue) << c.name;
    ASSERT_EQ(root.vector.size(), 3u) << c.name;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(root.vector[i], c.vector[i]) << c.name << ", element " << i;
      EXPECT_EQ(std::signbit(root.vector[i]), std::signbit(c.vector[i]))
          << c.name << ", element " << i;
    }
  }
}

// The continuation's product against the plain loop that sums each y(i) in double over
// j = 1..C in order, at every size through three blocks of rows and a part of a fourth, from
// widely spread magnitudes so that any other order of the sums shows in the bits.
TEST(RefineRoot, ProductAsThePlainLoop) {
  constexpr int kBlock = analysis::kRefineBlockRows;
  for (int cols = 1; cols <= 3 * kBlock + 5; ++cols) {
    SCOPED_TRACE(testing::Message() << "C = " << cols);
    std::mt19937 random(static_cast<unsigned>(cols));
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    numeric::Matrix a(static_cast<float>(cols), static_cast<float>(cols));
    for (int i = 1; i <= cols; ++i) {
      for (int j = 1; j <= cols; ++j) a.at(i, j) = std::ldexp(value(random), exponent(random));
    }
    const auto size = static_cast<std::size_t>(cols) + 1;
    std::vector<double> x(size, 0.0), y(size, 7.0);
    for (int j = 1; j <= cols; ++j) x[j] = std::ldexp(double(value(random)), exponent(random));
    analysis::multiply_in_double(analysis::by_blocks(a, cols), x, y, cols);
    EXPECT_EQ(y[0], 7.0);
    for (int i = 1; i <= cols; ++i) {
      double sum = 0;
      for (int j = 1; j <= cols; ++j) sum += double(a.at(i, j)) * x[j];
      ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(sum))
          << "row " << i;
    }
  }
}

// Eigenvalues 3, 1 and 0.5; the dominant vector has a first element of 0.003 against 0.8. In
// single precision iter divides by that small first element, so the other elements grow to
// about 200 and 267, and their rounding keeps the change measure at 4.6E-5 from about the 20th
// iteration on: above the tolerance, and not falling.
struct StallingMatrix {
  std::vector<double> v1, v2, v3;
  Rows a;
  StallingMatrix() {
    const double n1 = std::sqrt(0.003 * 0.003 + 1);
    v1 = {0.003 / n1, 0.6 / n1, 0.8 / n1};
    v2 = {0, 0.8, -0.6};
    v3 = {v1[1] * v2[2] - v1[2] * v2[1], v1[2] * v2[0] - v1[0] * v2[2],
          v1[0] * v2[1] - v1[1] * v2[0]};
    a.assign(3, std::vector<double>(3));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[i][j] = 3 * v1[i] * v1[j] + v2[i] * v2[j] + 0.5 * v3[i] * v3[j];
    }
  }
};

TEST(RefineRoot, FindsTheDominantRootWithASmallFirstElement) {
  const StallingMatrix m;
  const auto root = refine_root(matrix(m.a), trial({1, 1, 1}).data(), 3);
  ASSERT_EQ(root.stop, RefineStop::converged);
  EXPECT_NEAR(root.eigenvalue, 3, 1e-6);
  const double largest = m.v1[2];  // the vector comes normalised by its largest element
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(root.vector[i], m.v1[i - 1] / largest, 1e-6) << i;
}

// iter on the same matrix as the working matrix of root 2, root 1 being the matrix's third
// eigenvector: the root stalls, is refined, and is stored as any root is: unit length, first
// element positive, with its line in the report.
TEST(RefineRoot, IterHandsAStalledRootOver) {
  const StallingMatrix m;
  testing_support::TempDir dir;
  textio::open_output(analysis::kReportFile, (dir / "report.txt").string());
  analysis_tests::StageRun run(analysis::SizeRemoval::projection);
  run.R = 3;
  run.C = 3;
  run.K = 2;
  analysis_tests::size_storage(run);
  for (int i = 1; i <= 3; ++i) {
    run.vectors.at(i, 1) = static_cast<float>(m.v3[i - 1]);
    for (int j = 1; j <= 3; ++j) run.work.at(i, j) = static_cast<float>(m.a[i - 1][j - 1]);
  }
  run.eigenvalues.at(1) = 1;

  ASSERT_TRUE(analysis_tests::iterate(run));
  textio::close_all_files();
  // 2 in the free number format is " 2 ".
  EXPECT_EQ(dir.read("report.txt"),
            "ROOT  2 REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED\r\n");
  EXPECT_NEAR(run.eigenvalues.at(2), 3, 1e-6);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(run.vectors.at(i, 2), m.v1[i - 1], 1e-6) << i;
}

}  // namespace
