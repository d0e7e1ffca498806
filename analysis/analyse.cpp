// An analysis run from the data file on: the stages in their order, on one set of storage.
#include "analysis/stages.hpp"

namespace analysis {

void analyse(const Method& method) {
  Run run(method);
  read_data(run);
  correlate(run);
  ask_component_count(run);
  set_size_component(run);
  if (method.size_removal == Method::SizeRemoval::projection) project_out_size(run);
  if (!iterate_roots(run)) return;  // the non-convergence stop ends the run
  report_results(run);
  score_components(run);
  remove_size(run);
}

}  // namespace analysis
