// The stages on one run's storage, each with the roles the analysis driver gives it, for tests
// that set a run up part way and drive the stages themselves.
#pragma once

#include <vector>

#include "analysis/channels.hpp"
#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"
#include "analysis/standardize.hpp"
#include "numeric/parallel.hpp"

namespace analysis_tests {

// A run's storage with R, C and K as typed.
struct StageRun : analysis::Storage {
  explicit StageRun(analysis::SizeRemoval how) : size_removal(how) {}
  analysis::SizeRemoval size_removal;
  float R = 0, C = 0, K = 0;

  analysis::Dimensions dims() const { return analysis::dimensions_of(R, C); }
  analysis::ComponentCount count() const { return analysis::component_count_of(K, dims()); }
};

inline void size_storage(StageRun& run) {
  static_cast<analysis::Storage&>(run) = analysis::allocate_storage(run.dims(), run.size_removal);
}

inline void take_logs(StageRun& run) {
  analysis::take_logs(run.data, run.dims());
}

inline void standardize(StageRun& run) {
  analysis::standardize(run.data, run.raw_mean, run.raw_sd, run.dims());
}

inline void form_correlations(StageRun& run) {
  analysis::form_correlations(run.data, run.work, run.scratch, run.dims(), numeric::thread_count());
}

inline void set_size_component(StageRun& run) {
  analysis::set_size_component(run.work, run.vectors, run.eigenvalues, run.scratch, run.root_values,
                               run.dims());
}

inline void project_out_size(StageRun& run) {
  analysis::project_out_size(run.work, run.projection, run.product, run.dims());
}

// iter as the programs run it; its lines go to `out` (the report channel, which must then be
// open, unless told otherwise).
inline bool iterate(StageRun& run, const analysis::Channels& out = analysis::report_only()) {
  std::vector<analysis::RootNotes> notes;
  return analysis::iterate_roots(
      {run.work, run.vectors, run.eigenvalues, run.scratch, run.trial, run.image},
      {run.dims().cols, run.count().roots, run.size_removal == analysis::SizeRemoval::deflation},
      out, notes);
}

inline void complete_eigenvalues(StageRun& run) {
  analysis::complete_eigenvalues({run.eigenvalues, run.root_values, run.percent, run.cumulative},
                                 run.dims(), run.count());
}

inline void form_loadings(StageRun& run) {
  analysis::form_loadings(run.vectors, run.root_values, run.scratch, run.work, run.dims().cols);
}

inline void compute_scores(StageRun& run) {
  analysis::compute_scores(run.data, run.vectors, run.work, run.dims(), run.size_removal);
}

inline void rebuild_without_size(StageRun& run) {
  analysis::rebuild_without_size(run.work, run.vectors, run.scratch, run.data, run.dims());
}

inline void back_transform(StageRun& run, bool scaled) {
  analysis::back_transform(run.data, run.raw_mean, run.raw_sd, run.dims(), scaled);
}

}  // namespace analysis_tests
