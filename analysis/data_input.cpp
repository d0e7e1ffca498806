// Data input: the data matrix from its source, as natural logarithms.
#include "analysis/data_input.hpp"

#include <cstddef>

#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

constexpr float kSmallestValue = 0.000001f;

}  // namespace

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

long read_values(const Channels& out, Matrix& data, const Dimensions& dims, Dialogue& source) {
  const Channel& console = out.console;
  const int cols = dims.cols;
  long raised = 0;
  for (int i = 1; i <= dims.rows; ++i) {
    float* row = data.row(i);
    // A row at a time; a read that stops short fails at the value it stopped before.
    const std::size_t read = source.read_row(row + 1, static_cast<std::size_t>(cols));
    // Most rows hold nothing to raise, which one quick pass finds out.
    if (read == static_cast<std::size_t>(cols) &&
        !numeric::any_not_above(row + 1, read, kSmallestValue))
      continue;
    for (int j = 1; j <= cols; ++j) {
      if (static_cast<std::size_t>(j) > read) source.raise_read_failure();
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
