// Specimens grouped by a column of their sidecar.
#include "sizepca/inference/strata.hpp"

#include <unordered_map>

namespace sizepca::inference {

// A group's index is the number of names known when its cell is first met: cells b, a, b give
// names {b, a} and strata {0, 1, 0}.
Grouping group_by(const std::vector<std::string>& cells) {
  Grouping grouping;
  std::unordered_map<std::string, int> index;
  grouping.strata.reserve(cells.size());
  for (const std::string& cell : cells) {
    const auto [at, added] = index.try_emplace(cell, static_cast<int>(grouping.names.size()));
    if (added) grouping.names.push_back(cell);
    grouping.strata.push_back(at->second);
  }
  return grouping;
}

}  // namespace sizepca::inference
