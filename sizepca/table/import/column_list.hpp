// Choosing columns of a table by name, by 1-based number, or by a range of numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sizepca {

// Resolves a comma-separated list such as "sp,sex" or "2-6,9" against a table of `count`
// columns whose header holds `names` (empty when there is no header line). An item that is a
// header name exactly is that column (so "L1-2" is a name where the header has it); otherwise a
// number from 1 to `count`, or a range "A-B" of such numbers with A <= B. Returns 0-based column
// indexes in the order given. `option` names the option in messages, for example "--group".
std::vector<std::size_t> resolve_columns(std::string_view list,
                                         const std::vector<std::string>& names, std::size_t count,
                                         std::string_view option);

}  // namespace sizepca
