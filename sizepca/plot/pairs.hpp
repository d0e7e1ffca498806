// The pairs of components that get a score scatter.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace plot {

using ComponentPair = std::pair<int, int>;

// "1:2,2:3" as pairs; throws sizepca::DataError naming the item that is not two different component
// numbers from 1 up, joined by a colon.
std::vector<ComponentPair> parse_pairs(std::string_view text);

// The pairs to draw for K components: the requested ones without repeats, each within K
// (sizepca::DataError otherwise), or without a request 1:a and a:b as far as they exist, where
// a < b are the first two components from 2 on that are not in `unsound` (components whose root
// was not positive or was found again: their scores show nothing of the data).
std::vector<ComponentPair> pairs_to_draw(const std::optional<std::vector<ComponentPair>>& requested,
                                         int components, const std::vector<int>& unsound = {});

}  // namespace plot
