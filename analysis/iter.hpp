// iter: the components after the size component, by power iteration with deflation.
#pragma once

#include <functional>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/eigenanalysis.hpp"
#include "analysis/root_notes.hpp"

namespace analysis {

// Completes components 1 to `plan.roots`: each root is found by power iteration on `e.a`, scaled
// to unit length and deflated from it. What the finding of root k notes goes to notes[k - 1]
// when there is one, and its lines to `out`; `root_started` is told each root before it is
// sought. Returns false after the non-convergence stop, when the run is to end.
bool iterate_roots(const Eigenanalysis& e, const IterationPlan& plan, const Channels& out,
                   std::vector<RootNotes>& notes,
                   const std::function<void(int)>& root_started = {});

}  // namespace analysis
