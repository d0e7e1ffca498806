// The matrix an analysis program hands to iter for a data file: the analysis library's own stages
// run in-process on the same file, up to the projection (size projection) or the deflation of the
// size component (general components).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/iter.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "analysis/standardize.hpp"
#include "textio/files.hpp"

namespace realdata_test {

using Rows = std::vector<std::vector<double>>;

// With `z`, also the standardized logs that the matrix is formed from, R rows of C.
inline Rows eigenanalysis_matrix(const std::string& data_path, int rows, int cols,
                                 analysis::SizeRemoval size_removal, Rows* z = nullptr) {
  analysis::Run run(size_removal);
  run.R = static_cast<float>(rows);
  run.C = static_cast<float>(cols);
  run.K = 1;  // root 1 only: its completion, with the deflation for general components
  analysis::size_storage(run);
  textio::open_input(analysis::kDataFile, data_path);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) {
      run.data.at(i, j) = std::max(textio::read_number(analysis::kDataFile), 0.000001f);
    }
  }
  textio::close_file(analysis::kDataFile);
  analysis::take_logs(run);
  analysis::standardize(run);
  if (z != nullptr) {
    z->assign(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(cols)));
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) (*z)[i - 1][j - 1] = run.data.at(i, j);
    }
  }
  analysis::form_correlations(run);
  analysis::set_size_component(run);
  if (size_removal == analysis::SizeRemoval::projection) {
    analysis::project_out_size(run);
  }
  std::vector<analysis::RootNotes> notes;
  analysis::iterate_roots(run, {}, notes);
  Rows a(cols, std::vector<double>(cols));
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j) a[i - 1][j - 1] = run.work.at(i, j);
  }
  return a;
}

}  // namespace realdata_test
