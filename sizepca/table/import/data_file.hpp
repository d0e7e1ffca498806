// Writing rows of numbers: as a matrix text file that the programs read (one row a line, blanks
// between values, CR LF), or as CSV lines, each value the shortest text that reads back to the
// same float; large tables are formatted on all cores by textio's ordered writer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace sizepca {

void append_data_row(std::string& out, const float* values, std::size_t count);

// Appends `count` values with `separator` between them and `line_end` after them.
void append_row(std::string& out, const float* values, std::size_t count, char separator,
                std::string_view line_end);

// Formats rows 0 to `rows` - 1 with `format_row` (which appends one row's text) in pieces on
// all cores (textio::write_text_items) and hands the text to `write` in row order, from the
// calling thread; the result is the same as formatting row after row. `values_per_row` sizes
// the first pieces.
void write_rows(std::size_t rows, std::size_t values_per_row,
                const std::function<void(std::size_t, std::string&)>& format_row,
                const std::function<void(std::string_view)>& write);

}  // namespace sizepca
