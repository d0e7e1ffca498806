// A root that repeats an earlier one: the start-vector rule, the search orthogonal to the earlier
// roots with its exactly-zero root, and iter on matrices built to repeat a root, whose vectors
// must come out orthogonal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/iter.hpp"
#include "analysis/iter_orthogonal.hpp"
#include "analysis/run.hpp"
#include "tests/analysis/size_projection_run.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"

namespace {

using analysis::DoubleVector;
using analysis::RootBasis;
using Rows = std::vector<std::vector<double>>;

// Vectors as the iteration keeps them: element 0 unused.
DoubleVector doubles(std::initializer_list<double> elements) {
  DoubleVector v{0};
  v.insert(v.end(), elements);
  return v;
}
std::vector<float> floats(std::initializer_list<float> elements) {
  std::vector<float> v{0};
  v.insert(v.end(), elements);
  return v;
}

// The start: w scaled to unit length and orthogonalised, while that leaves 1e-3 of length;
// otherwise the unit vector that keeps the most length, the first of them on a tie.
TEST(RepeatedRoot, StartVectorRule) {
  const double h = 1 / std::sqrt(2.0);
  const struct {
    const char* name;
    std::vector<float> w;
    RootBasis basis;
    DoubleVector start;
  } cases[] = {
      {"w less its part along e1", floats({3, 4, 0}), {doubles({1, 0, 0})}, doubles({0, 0.8, 0})},
      {"w within the earlier roots: e2 and e3 tie, e2 first",
       floats({2, 0, 0}),
       {doubles({1, 0, 0})},
       doubles({0, 1, 0})},
      {"e3 keeps its whole length, e1 and e2 half",
       floats({1, 1, 0}),
       {doubles({h, h, 0})},
       doubles({0, 0, 1})},
      {"0.0005 of length left is too little",
       floats({1, 0.0005f, 0}),
       {doubles({1, 0, 0})},
       doubles({0, 1, 0})},
  };
  for (const auto& c : cases) {
    const DoubleVector start = analysis::orthogonal_start(c.w.data(), c.basis, 3);
    ASSERT_EQ(start.size(), 4u) << c.name;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(start[i], c.start[i], 1e-15) << c.name << " " << i;
  }
}

// diag(2, 0, 0) with root e1 found before: the search starts from e2, whose product is exactly 0,
// so the root is exactly 0 with the vector e2. diag(2, 1, 0.5): from (1, 1, 1) less its part along
// e1, the search converges to e2, eigenvalue 1.
TEST(RepeatedRoot, FoundAgainOrthogonally) {
  const RootBasis e1 = {doubles({1, 0, 0})};
  for (const auto& [name, diagonal, w, eigenvalue, vector] :
       {std::tuple{"a zero root", std::vector<float>{2, 0, 0}, floats({1, 0, 0}), 0.0f,
                   floats({0, 1, 0})},
        std::tuple{"the next root", std::vector<float>{2, 1, 0.5f}, floats({1, 1, 1}), 1.0f,
                   floats({0, 1, 0})}}) {
    numeric::Matrix a(3, 3);
    for (int i = 1; i <= 3; ++i) a.at(i, i) = diagonal[static_cast<std::size_t>(i - 1)];
    const analysis::RefinedRoot root = analysis::find_root_again(a, w.data(), e1, 3);
    ASSERT_EQ(root.stop, analysis::RefineStop::converged) << name;
    EXPECT_NEAR(root.eigenvalue, eigenvalue, 1e-7) << name;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(root.vector[i], vector[i], 1e-7) << name << " " << i;
  }
}

// A root of some size has a largest cosine with the earlier roots far inside the margin: on the
// example data at K = C no root is found again, so their runs are unchanged.
TEST(RepeatedRoot, GenuineRootsAreLeftAlone) {
  for (const std::string& name : size_projection_tests::example_names()) {
    size_projection_tests::Prepared p(size_projection_tests::example(name), 0);
    p.run().K = p.run().C;
    p.correlate();
    p.project();
    ASSERT_TRUE(analysis_tests::iterate(p.run()));
    EXPECT_EQ(p.report_text().find("FOUND AGAIN"), std::string::npos) << name;
  }
}

// The largest |cosine| between two of columns first..C of V.
double largest_cosine_between(const analysis_tests::StageRun& run, int first, int cols) {
  double largest = 0;
  for (int k = first; k <= cols; ++k) {
    for (int l = first; l < k; ++l) {
      double dot = 0;
      for (int i = 1; i <= cols; ++i) dot += double(run.vectors.at(i, k)) * run.vectors.at(i, l);
      largest = std::fmax(largest, std::fabs(dot));
    }
  }
  return largest;
}

// `v` less its parts along the size vector and along `others`, at unit length.
std::vector<double> orthonormal_to_size(std::vector<double> v,
                                        const std::vector<std::vector<double>>& others) {
  const double u = 1 / std::sqrt(double(v.size()));
  std::vector<std::vector<double>> against = others;
  against.push_back(std::vector<double>(v.size(), u));
  for (const auto& b : against) {
    double along = 0;
    for (std::size_t i = 0; i < v.size(); ++i) along += v[i] * b[i];
    for (std::size_t i = 0; i < v.size(); ++i) v[i] -= along * b[i];
  }
  double length = 0;
  for (double x : v) length += x * x;
  for (double& x : v) x /= std::sqrt(length);
  return v;
}

// Matrices with fewer roots than variables, as iter receives them: a size-projected matrix of
// rank 2 at C = 5 (roots 4 and 5 are 0), and a general-components residual whose third root is
// 0. Every root is found, orthogonal to the others (to all of them after size for the general
// components), the roots of some size as they are, the others at the level of rounding.
TEST(RepeatedRoot, MatricesWithFewerRootsThanVariablesGiveOrthogonalVectors) {
  struct Case {
    const char* name;
    analysis::SizeRemoval size_removal;
    std::vector<std::vector<double>> roots;  // unit vectors, orthogonal
    std::vector<double> values;
    int first_orthogonal;
  };
  // Two unit vectors orthogonal to each other and to the size vector of C = 5, with no two
  // elements alike, so that no symmetry of the matrix keeps the rounding out of a direction.
  const std::vector<double> p1 = orthonormal_to_size({0.1, 0.5, -0.3, 0.4, -0.7}, {});
  const std::vector<double> p2 = orthonormal_to_size({0.6, -0.2, 0.35, -0.9, 0.15}, {p1});
  const Case cases[] = {
      {"projected, rank 2 at C = 5", analysis::SizeRemoval::projection, {p1, p2}, {3, 1}, 1},
      {"general, a zero root", analysis::SizeRemoval::deflation, {{0.6, 0.8, 0}}, {2}, 2},
  };
  for (const Case& c : cases) {
    const int cols = static_cast<int>(c.roots[0].size());
    testing_support::TempDir dir;
    textio::open_output(analysis::kReportFile, (dir / "report.txt").string());
    analysis_tests::StageRun run(c.size_removal);
    run.R = 10;
    run.C = static_cast<float>(cols);
    run.K = run.C;
    analysis_tests::size_storage(run);
    const double u = 1 / std::sqrt(double(cols));
    for (int i = 1; i <= cols; ++i) {
      run.vectors.at(i, 1) = static_cast<float>(u);
      for (int j = 1; j <= cols; ++j) {
        double value = 0;
        for (std::size_t r = 0; r < c.roots.size(); ++r) {
          value += c.values[r] * c.roots[r][static_cast<std::size_t>(i - 1)] *
                   c.roots[r][static_cast<std::size_t>(j - 1)];
        }
        run.work.at(i, j) = static_cast<float>(value);
      }
    }
    run.eigenvalues.at(1) = 0;
    ASSERT_TRUE(analysis_tests::iterate(run)) << c.name;
    textio::close_all_files();
    EXPECT_LE(largest_cosine_between(run, c.first_orthogonal, cols), 1e-5) << c.name;
    for (std::size_t r = 0; r < c.roots.size(); ++r) {
      EXPECT_NEAR(run.eigenvalues.at(static_cast<int>(r) + 2), c.values[r], 1e-5) << c.name;
    }
    for (int k = static_cast<int>(c.roots.size()) + 2; k <= cols; ++k) {
      EXPECT_LE(std::fabs(run.eigenvalues.at(k)), 1e-5) << c.name << ", root " << k;
    }
  }
}

}  // namespace
