// What the bootstrap prints: the eigenvalues with their intervals, the isometry angle with its
// interval, and the replicates used and stopped.
#pragma once

#include <string>

#include "sizepca/inference/bootstrap_run.hpp"

namespace sizepca::inference {

std::string bootstrap_summary(const RunInputs& inputs, const BootstrapSettings& settings,
                              const BootstrapResult& result);

// The warning for more than 5 % of the replicates stopped, or empty.
std::string stopped_warning(const BootstrapResult& result);

}  // namespace sizepca::inference
