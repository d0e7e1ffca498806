// The correlation matrix of the standardized logs, with its printout and file.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Asks whether to print and save the correlation matrix, standardizes the log values, forms the
// correlation matrix in the working matrix, prints and saves it as asked.
void correlate(Run& run);

// The correlation matrix of the z-scores, in the working matrix.
void form_correlations(Run& run);

}  // namespace analysis
