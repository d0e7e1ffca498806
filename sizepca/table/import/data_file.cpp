// Writing rows of numbers: as a matrix text file that the programs read (one row a line, blanks
// between values, CR LF), or as CSV lines, each value the shortest text that reads back to the
// same float; large tables are formatted on all cores by textio's ordered writer.
#include "sizepca/table/import/data_file.hpp"

#include <algorithm>

#include "sizepca/table/csv/csv_writer.hpp"
#include "textio/parallel_writer.hpp"

namespace sizepca {

namespace {
// About the text of one value and its separator, to size the writer's first pieces.
constexpr std::size_t kBytesPerValue = 10;
}  // namespace

void append_data_row(std::string& out, const float* values, std::size_t count) {
  append_row(out, values, count, ' ', "\r\n");
}

void append_row(std::string& out, const float* values, std::size_t count, char separator,
                std::string_view line_end) {
  // Room for the longest row, written in place and cut to its length.
  const std::size_t start = out.size();
  out.resize(start + count * (kMaxFloatText + 1) + line_end.size());
  char* at = out.data() + start;
  for (std::size_t j = 0; j < count; ++j) {
    if (j > 0) *at++ = separator;
    at = write_float(at, values[j]);
  }
  at = std::copy(line_end.begin(), line_end.end(), at);
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void write_rows(std::size_t rows, std::size_t values_per_row,
                const std::function<void(std::size_t, std::string&)>& format_row,
                const std::function<void(std::string_view)>& write) {
  textio::write_text_items(
      static_cast<std::int64_t>(rows), std::max<std::size_t>(1, values_per_row) * kBytesPerValue,
      [&](std::int64_t i, std::string& text) { format_row(static_cast<std::size_t>(i), text); },
      write);
}

}  // namespace sizepca
