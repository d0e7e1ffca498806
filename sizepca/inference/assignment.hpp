// The optimal one-to-one assignment of a square table of gains (the Hungarian method).
#pragma once

#include <vector>

namespace sizepca::inference {

// For an n x n table of gains held row after row, the column assigned to each row such that
// the total gain is the largest possible, each column used once. O(n^3): shortest augmenting
// paths with row and column potentials, on the costs -gain.
std::vector<int> best_assignment(const std::vector<double>& gains, int n);

}  // namespace sizepca::inference
