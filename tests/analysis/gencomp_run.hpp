// A run of the general-components method (or, for comparison, of the size projection) set up
// from a correlation matrix, and an eigensolver from LAPACK to check what iter finds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/computations.hpp"
#include "analysis/run.hpp"
#include "analysis/stages.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"

extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* w, double* work, const int* lwork, int* info);

namespace gencomp_tests {

using Rows = std::vector<std::vector<double>>;

// A run with R = C observations' worth of storage, K components wanted and the working matrix
// holding `correlations`.
inline void prepare(analysis::Run& run, const Rows& correlations, float k) {
  const int c = static_cast<int>(correlations.size());
  run.R = static_cast<float>(c);
  run.C = static_cast<float>(c);
  run.K = k;
  analysis::size_storage(run);
  for (int i = 1; i <= c; ++i) {
    for (int j = 1; j <= c; ++j) run.work.at(i, j) = static_cast<float>(correlations[i - 1][j - 1]);
  }
  run.root = 1;
  run.tolerance = 0.00001f;
}

// The size component set, the projection made for the size projection, and iter run.
inline bool complete(analysis::Run& run) {
  analysis::set_size_component(run);
  if (run.method.size_removal == analysis::Method::SizeRemoval::projection) {
    analysis::project_out_size(run);
  }
  return analysis::iterate_roots(run);
}

// Column j of a matrix, rows 1 to c.
inline std::vector<double> column(const textio::Matrix& m, int j, int c) {
  std::vector<double> v;
  for (int i = 1; i <= c; ++i) v.push_back(m.at(i, j));
  return v;
}

struct Eigenpair {
  double value;
  std::vector<double> vector;  // unit length, first element positive
};

// Eigenpairs of a symmetric matrix, largest magnitude first.
inline std::vector<Eigenpair> eigenpairs(const Rows& a) {
  const int n = static_cast<int>(a.size());
  std::vector<double> m(static_cast<std::size_t>(n * n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) m[static_cast<std::size_t>(j * n + i)] = a[i][j];
  }
  std::vector<double> w(static_cast<std::size_t>(n));
  std::vector<double> work(static_cast<std::size_t>(10 * n));
  const int lwork = 10 * n;
  int info = 0;
  dsyev_("V", "U", &n, m.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  std::vector<Eigenpair> pairs;
  for (int k = 0; k < n; ++k) {
    Eigenpair p{w[static_cast<std::size_t>(k)], {}};
    for (int i = 0; i < n; ++i) p.vector.push_back(m[static_cast<std::size_t>(k * n + i)]);
    if (p.vector[0] < 0) {
      for (double& x : p.vector) x = -x;
    }
    pairs.push_back(p);
  }
  std::sort(pairs.begin(), pairs.end(), [](const Eigenpair& x, const Eigenpair& y) {
    return std::fabs(x.value) > std::fabs(y.value);
  });
  return pairs;
}

// R - (u'Ru) uu' in double, u = 1/√C in every element.
inline Rows size_residual(const Rows& r) {
  const std::size_t c = r.size();
  double total = 0;
  for (const auto& row : r) {
    for (double x : row) total += x;
  }
  Rows a = r;
  for (auto& row : a) {
    for (double& x : row) x -= total / static_cast<double>(c) / static_cast<double>(c);
  }
  return a;
}

// Keeps the report channel open on a file of its own while a test drives the stages.
class ReportChannel {
 public:
  ReportChannel() { textio::open_output(analysis::kReportFile, (dir_ / "report.txt").string()); }
  ~ReportChannel() { textio::close_all_files(); }
  std::string text() {
    textio::flush_file(analysis::kReportFile);
    return dir_.read("report.txt");
  }

 private:
  testing_support::TempDir dir_;
};

}  // namespace gencomp_tests
