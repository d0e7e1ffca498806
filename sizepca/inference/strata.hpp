// Specimens grouped by a column of their sidecar, for resampling within groups.
#pragma once

#include <string>
#include <vector>

#include "sizepca/inference/resampling.hpp"

namespace sizepca::inference {

struct Grouping {
  std::vector<std::string> names;  // the groups in the order in which they first appear
  Strata strata;                   // [i]: specimen i's group, an index into names
};

Grouping group_by(const std::vector<std::string>& cells);

}  // namespace sizepca::inference
