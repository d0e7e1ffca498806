// The correlation matrix of the standardized logs, with its printout and file.
#pragma once

#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// The correlation matrix of the z-scores, in the working matrix.
void form_correlations(Run& run);

// The matrix "USED IN THE ANALYSIS", on both channels.
void print_correlations(const Channels& out, const Run& run);

// The confirmation on both channels, then the matrix to the correlation file.
void save_correlations(const Channels& out, const Run& run, std::string_view file_name);

}  // namespace analysis
