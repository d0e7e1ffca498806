// iter as the programs run it, its lines going to the report channel, which must be open.
#pragma once

#include <vector>

#include "analysis/channels.hpp"
#include "analysis/iter.hpp"
#include "analysis/run.hpp"

namespace analysis_tests {

inline bool iterate(analysis::Run& run) {
  std::vector<analysis::RootNotes> notes;
  return analysis::iterate_roots(run, analysis::report_only(), notes);
}

}  // namespace analysis_tests
