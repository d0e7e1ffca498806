// An analysis run from the output routing on: the stages in their order, on one set of storage.
#include "analysis/analyse.hpp"

#include "analysis/component_count.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"

namespace analysis {

void analyse(const Method& method, void (*write_report_header)()) {
  route_output();
  write_report_header();
  Run run(method.size_removal);
  read_data(run);
  correlate(run);
  ask_component_count(run);
  const auto scores_file = ask_scores_file();
  set_size_component(run);
  if (method.size_removal == SizeRemoval::projection) project_out_size(run);
  if (!iterate_roots(run)) return;  // the non-convergence stop ends the run
  report_results(run);
  score_components(run, scores_file, method.scores);
  remove_size(run, method.scaling_prompt);
}

}  // namespace analysis
