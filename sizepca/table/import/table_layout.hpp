// Which column of a table plays which part: the label, the groups, the measurements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sizepca {

struct ImportOptions;

enum class Role : std::uint8_t { unused, label, group, measure };

// Without --label, column 1 may be the label: `candidate` says so, and `candidate_measures`
// whether it is a measurement when its cells turn out to hold numbers.
struct Layout {
  std::size_t count = 0;  // cells per row
  std::vector<Role> roles;
  std::optional<std::size_t> label;
  std::vector<std::size_t> groups;
  std::vector<std::size_t> measures;  // in output order, without a candidate column 1
  bool candidate = false;
  bool candidate_measures = false;
};

// The layout of a table of `count` columns with the header `names` (empty without a header
// line) for the options' --label, --group and --columns. Conflicting choices, and more
// measurement columns than the programs take, are a DataError.
Layout resolve_layout(const ImportOptions& options, const std::vector<std::string>& names,
                      std::size_t count);

}  // namespace sizepca
