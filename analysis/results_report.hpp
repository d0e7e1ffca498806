// The results report: eigenvalues, percentages of variance, eigenvectors, loadings and shares.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Completes the eigenvalues, derives percentages and loadings, and prints the results.
void report_results(Run& run);

// Non-positive eigenvalues become 1.0E-8; their square roots, percentages and running total.
void complete_eigenvalues(Run& run);

// The loadings V√E, in the working matrix.
void form_loadings(Run& run);

}  // namespace analysis
