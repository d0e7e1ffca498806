// What compare prints: for each pair of groups the same-component angles with P, and the best
// match of each component; the groups skipped.
#pragma once

#include <string>

#include "sizepca/inference/compare_run.hpp"

namespace sizepca::inference {

std::string compare_summary(const RunInputs& inputs, const CompareSettings& settings,
                            const CompareResult& result);

}  // namespace sizepca::inference
