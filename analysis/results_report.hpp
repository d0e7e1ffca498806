// The results report: eigenvalues, percentages of variance, eigenvectors, loadings and shares.
#pragma once

#include <functional>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// Non-positive eigenvalues become 1.0E-8; their square roots, percentages and running total.
void complete_eigenvalues(Run& run);

// The loadings V√E, in the working matrix.
void form_loadings(Run& run);

// The results on both channels: each eigenvalue, and each component's table until the user quits
// the tables at a pause (`keep_going` false) from the fourth on.
void print_results(const Channels& out, const Run& run, const std::function<bool()>& keep_going);

}  // namespace analysis
