// iter: the components after the size component, by power iteration with deflation.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Completes components 1 to K: each root is found by power iteration on the working matrix,
// scaled to unit length and deflated from it. Returns false after the non-convergence stop, when
// the run is to end.
bool iterate_roots(Run& run);

}  // namespace analysis
