// A row of many numbers on the console and in the report, formatted on all threads: the scores
// of a component and the size-free values of a variable are one line of R numbers each.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The rows of a printout, row 1 to `last_row`, each of `count` values value(row, i): printed as
// print_number_row prints a row, their numbers read and formatted ahead a batch of rows at a time
// on all threads (a single row of R numbers is too short a loop to share when the processors are
// busy). Rows are asked for in increasing order; a printout that stops early has formatted at
// most one batch more than it printed.
class NumberRows {
 public:
  NumberRows(std::size_t count, std::function<float(int, std::size_t)> value,
             std::optional<textio::NumericTemplate> pattern, int last_row);
  void print(const Channels& out, int row, std::string_view report_end);

 private:
  void format_from(int row);

  std::size_t count_;
  std::function<float(int, std::size_t)> value_;
  std::optional<textio::NumericTemplate> pattern_;
  int last_row_;
  int first_ = 0;  // the rows formatted: first_ to first_ + rows_ - 1
  int rows_ = 0;
  std::vector<float> values_;
  std::vector<std::string> numbers_;
};

}  // namespace analysis
