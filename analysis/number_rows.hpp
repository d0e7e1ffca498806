// A row of many numbers on the console and in the report, formatted on all threads: the scores
// of a component and the size-free values of a variable are one line of R numbers each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/channels.hpp"
#include "textio/line_layout.hpp"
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
// print_number_row prints a row, with `report_end` at the end of each report line. A batch of
// rows at a time is read, formatted and laid out as whole lines ahead, on all threads (a single
// row of R numbers is too short a loop to share when the processors are busy), so that printing
// a row only copies its lines. Rows are asked for in increasing order; a printout that stops
// early has formatted at most one batch more than it printed.
class NumberRows {
 public:
  NumberRows(std::size_t count, std::function<float(int, std::size_t)> value,
             std::optional<textio::NumericTemplate> pattern, std::string_view report_end,
             int last_row);
  void print(const Channels& out, int row);

 private:
  void format_from(const Channels& out, int row);

  std::size_t count_;
  std::function<float(int, std::size_t)> value_;
  std::optional<textio::NumericTemplate> pattern_;
  std::string report_end_;
  int last_row_;
  std::size_t slot_;  // the room each formatted number has in `numbers_`
  int first_ = 0;     // the rows formatted: first_ to first_ + rows_ - 1
  int rows_ = 0;
  std::vector<float> values_;
  std::vector<char> numbers_;          // the batch's numbers, `slot_` characters each
  std::vector<std::uint8_t> lengths_;  // and the length of each
  // Each row laid out from the start of a line for the device each channel had, none for an
  // absent channel or the printer (which breaks its own lines).
  std::optional<textio::Device> console_device_, report_device_;
  std::vector<std::string> console_lines_, report_lines_;
};

}  // namespace analysis
