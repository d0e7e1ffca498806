// The correlation matrix of the standardized logs, with its printout and file.
#pragma once

#include "analysis/channels.hpp"
#include "analysis/matrix_file.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The correlation matrix of the z-scores `z` (R as typed the divisor), formed through the sums
// of products in `products`; `threads` only sets how finely the sums are shared out.
void form_correlations(const Matrix& z, Matrix& correlations, Matrix& products,
                       const Dimensions& dims, int threads);

// The matrix "USED IN THE ANALYSIS", on both channels.
void print_correlations(const Channels& out, const Matrix& correlations, int cols);

// The confirmation on both channels, then the matrix to the correlation file.
void save_correlations(const Channels& out, const Matrix& correlations, int cols,
                       const SavedFile& file);

}  // namespace analysis
