// The arithmetic of the stages, without their dialogue: for tests and benchmarks, and for the
// stages themselves.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Dimensions all storage of the run from R and C, after checking that it fits in memory.
void size_storage(Run& run);

// Column statistics of the logs and of the back-transformed values; the logs become z-scores.
void standardize(Run& run);

// The correlation matrix of the z-scores, in the working matrix.
void form_correlations(Run& run);

// Non-positive eigenvalues become 1.0E-8; their square roots, percentages and running total.
void complete_eigenvalues(Run& run);

// The loadings V√E, in the working matrix.
void form_loadings(Run& run);

// The component scores in the working matrix (row-centred shape scores for general components).
void compute_scores(Run& run);

// The standardized logs rebuilt from components 2 to C, in the data matrix.
void rebuild_without_size(Run& run);
// e^y - 1, scaled to the raw deviation and mean of each variable when `scaled`.
void back_transform(Run& run, bool scaled);

}  // namespace analysis
