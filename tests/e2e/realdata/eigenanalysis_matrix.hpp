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
#include "numeric/parallel.hpp"
#include "textio/files.hpp"

namespace realdata_test {

using Rows = std::vector<std::vector<double>>;

// With `z`, also the standardized logs that the matrix is formed from, R rows of C.
inline Rows eigenanalysis_matrix(const std::string& data_path, int rows, int cols,
                                 analysis::SizeRemoval size_removal, Rows* z = nullptr) {
  const analysis::Dimensions dims =
      analysis::dimensions_of(static_cast<float>(rows), static_cast<float>(cols));
  analysis::Storage s = analysis::allocate_storage(dims, size_removal);
  textio::open_input(analysis::kDataFile, data_path);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) {
      s.data.at(i, j) = std::max(textio::read_number(analysis::kDataFile), 0.000001f);
    }
  }
  textio::close_file(analysis::kDataFile);
  analysis::take_logs(s.data, dims);
  analysis::standardize(s.data, s.raw_mean, s.raw_sd, dims);
  if (z != nullptr) {
    z->assign(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(cols)));
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) (*z)[i - 1][j - 1] = s.data.at(i, j);
    }
  }
  analysis::form_correlations(s.data, s.work, s.scratch, dims, numeric::thread_count());
  analysis::set_size_component(s.work, s.vectors, s.eigenvalues, s.scratch, s.root_values, dims);
  if (size_removal == analysis::SizeRemoval::projection) {
    analysis::project_out_size(s.work, s.projection, s.product, dims);
  }
  // Root 1 only: its completion, with the deflation for general components.
  std::vector<analysis::RootNotes> notes;
  analysis::iterate_roots({s.work, s.vectors, s.eigenvalues, s.scratch, s.trial, s.image},
                          {cols, 1, size_removal == analysis::SizeRemoval::deflation}, {}, notes);
  Rows a(cols, std::vector<double>(cols));
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j) a[i - 1][j - 1] = s.work.at(i, j);
  }
  return a;
}

}  // namespace realdata_test
