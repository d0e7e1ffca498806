// Standardization: each variable's statistics, and its logs replaced by their z-scores.
#pragma once

#include "analysis/run.hpp"
#include "analysis/taken_logs.hpp"

namespace analysis {

// Mean and deviation (divisor R - 1, R as typed) of each variable's logs and of its
// back-transformed values, the latter kept in `raw_mean` and `raw_sd`; the logs become z-scores.
// With `known`, the back-transformed values are its exponentials of these logs, not computed.
void standardize(Matrix& logs, Vector& raw_mean, Vector& raw_sd, const Dimensions& dims,
                 const SelectedRows* known = nullptr);

}  // namespace analysis
