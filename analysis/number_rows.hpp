// A row of many numbers on the console and in the report, formatted on all threads: the scores
// of a component and the size-free values of a variable are one line of R numbers each.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "analysis/channels.hpp"
#include "textio/number_format.hpp"

namespace analysis {

// The values value(0) .. value(count - 1), each as both_item prints it (two blanks, then the
// value in the free number format or through `pattern`) on the console, then the console's line
// end; the same in the report, then `report_end` and the report's line end. The bytes are those
// of the item-by-item calls; the values are read and formatted on all threads.
void print_number_row(const Channels& out, std::size_t count,
                      const std::function<float(std::size_t)>& value,
                      std::optional<textio::NumericTemplate> pattern, std::string_view report_end);

}  // namespace analysis
