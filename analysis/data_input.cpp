// Data input: the data matrix from its source, as natural logarithms.
#include "analysis/data_input.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

void report_source(const Channels& out, std::string_view data_file, float rows, float cols) {
  namespace text = report_lines;
  const Channel& report = out.report;
  out.spacer(9);
  report.text(text::kDataLine);
  report.text(data_file);
  report.text(text::kDataAs);
  report.number(rows);
  report.text(text::kRowsEnd);
  report.end_line();
  report.text(text::kColumnsLine);
  report.number(cols);
  report.text(text::kColumnsEnd);
  report.end_line();
  out.spacer(9);
}

namespace {

constexpr float kSmallestValue = 0.000001f;

// Below this many values, the rows read at once are checked on the calling thread alone.
constexpr std::size_t kSmallestSharedCheck = 1 << 16;

// Row i's values 1 to C in turn, `read` of them read: each value not above 0.000001 is noted on
// the console and raised to it, and the value after the last one read raises the failure that
// stopped the read. How many were raised.
long raise_small_values(const Channel& console, float* row, int i, std::size_t read,
                        std::size_t cols, Dialogue& source) {
  long raised = 0;
  for (std::size_t j = 1; j <= cols; ++j) {
    if (j > read) source.raise_read_failure();
    float value = row[j];
    if (value <= kSmallestValue) {
      console.text("NOTE: DATA VALUE FOR ROW ");
      console.number(static_cast<float>(i));
      console.text(" COLUMN ");
      console.number(static_cast<float>(j));
      console.text(" IS < 0.000001");
      console.end_line();
      console.line("      VALUE SET TO 0.000001 BY DEFAULT!");
      value = kSmallestValue;
      ++raised;
    }
    row[j] = value;
  }
  return raised;
}

// Which of `count` whole rows from row i on hold a value to raise: most hold none, which one
// quick pass a row finds out, on the threads when the rows are many.
void find_rows_to_raise(Matrix& data, int i, std::size_t count, std::size_t cols,
                        std::vector<unsigned char>& flagged) {
  flagged.assign(count, 0);
  const auto check = [&](std::int64_t r) {
    const float* row = data.row(i + static_cast<int>(r)) + 1;
    flagged[static_cast<std::size_t>(r)] = numeric::any_not_above(row, cols, kSmallestValue);
  };
  if (count * cols < kSmallestSharedCheck) {
    for (std::size_t r = 0; r < count; ++r) check(static_cast<std::int64_t>(r));
  } else {
    numeric::parallel_for(0, static_cast<std::int64_t>(count), check);
  }
}

}  // namespace

// The rows are read as many at a time as the source has at hand, checked on the threads, and
// noted in row order: a row's notes come before any failure of the rows after it.
long read_values(const Channels& out, Matrix& data, const Dimensions& dims, Dialogue& source) {
  const Channel& console = out.console;
  const auto cols = static_cast<std::size_t>(dims.cols);
  // Rows of no values read nothing.
  if (dims.rows < 1 || cols == 0) return 0;
  const auto stride = static_cast<std::size_t>(data.row(1) - data.row(0));
  std::vector<unsigned char> flagged;
  long raised = 0;
  for (int i = 1; i <= dims.rows;) {
    const auto asked = static_cast<std::size_t>(dims.rows - i + 1);
    const std::size_t read = source.read_rows(data.row(i) + 1, stride, cols, asked);
    const std::size_t whole = std::min(read / cols, asked);
    find_rows_to_raise(data, i, whole, cols, flagged);
    for (std::size_t r = 0; r < whole; ++r) {
      if (flagged[r] != 0)
        raised += raise_small_values(console, data.row(i), i, cols, cols, source);
      ++i;
    }
    // A read that stops short fails at the value it stopped before.
    if (whole == 0 || read % cols != 0) {
      raised += raise_small_values(console, data.row(i), i, read % cols, cols, source);
      ++i;
    }
  }
  return raised;
}

// The values read are finite and at least 0.000001, so no logarithm fails.
void take_logs(Matrix& values, const Dimensions& dims) {
  numeric::parallel_each(1, dims.rows, [&](int i) {
    float* row = values.row(i);
    for (int j = 1; j <= dims.cols; ++j) row[j] = numeric::store(numeric::ln(row[j]));
  });
}

}  // namespace analysis
