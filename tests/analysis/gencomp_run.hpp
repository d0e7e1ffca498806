// A run of the general-components method (or, for comparison, of the size projection) set up
// from a correlation matrix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/iter.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "tests/analysis/stage_run.hpp"
#include "tests/support/eigenpairs.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"

namespace gencomp_tests {

using Rows = std::vector<std::vector<double>>;
using testing_support::Eigenpair;
using testing_support::eigenpairs;

// A run with R = C observations' worth of storage, K components wanted and the working matrix
// holding `correlations`.
inline void prepare(analysis_tests::StageRun& run, const Rows& correlations, float k) {
  const int c = static_cast<int>(correlations.size());
  run.R = static_cast<float>(c);
  run.C = static_cast<float>(c);
  run.K = k;
  analysis_tests::size_storage(run);
  for (int i = 1; i <= c; ++i) {
    for (int j = 1; j <= c; ++j) run.work.at(i, j) = static_cast<float>(correlations[i - 1][j - 1]);
  }
}

// The size component set, the projection made for the size projection, and iter run.
inline bool complete(analysis_tests::StageRun& run) {
  analysis_tests::set_size_component(run);
  if (run.size_removal == analysis::SizeRemoval::projection) {
    analysis_tests::project_out_size(run);
  }
  return analysis_tests::iterate(run);
}

// Column j of a matrix, rows 1 to c.
inline std::vector<double> column(const numeric::Matrix& m, int j, int c) {
  std::vector<double> v;
  for (int i = 1; i <= c; ++i) v.push_back(m.at(i, j));
  return v;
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
