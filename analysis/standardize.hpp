// Standardization: each variable's statistics, and its logs replaced by their z-scores.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Mean and deviation (divisor R - 1) of each variable's logs and of its back-transformed values;
// the logs become z-scores.
void standardize(Run& run);

}  // namespace analysis
