// Logs taken once and gathered for each selection of rows.
#include "analysis/taken_logs.hpp"

#include <algorithm>
#include <cmath>

#include "numeric/arith.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

constexpr float kSmallestValue = 0.000001f;

}  // namespace

TakenLogs take_logs_once(const float* values, int rows, int cols) {
  TakenLogs taken;
  taken.rows = rows;
  taken.cols = cols;
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  taken.logs.resize(count);
  taken.exponentials.resize(count);
  taken.raised.assign(static_cast<std::size_t>(rows), 0);
  // Each row is read and logged as the stages do it: raised when not above 0.000001, its log
  // stored as a float, and e to that float in double.
  numeric::parallel_each(0, rows - 1, [&](int i) {
    const std::size_t start = static_cast<std::size_t>(i) * static_cast<std::size_t>(cols);
    for (std::size_t at = start; at < start + static_cast<std::size_t>(cols); ++at) {
      float value = values[at];
      if (value <= kSmallestValue) {
        value = kSmallestValue;
        ++taken.raised[static_cast<std::size_t>(i)];
      }
      const float log = numeric::store(numeric::ln(value));
      taken.logs[at] = log;
      taken.exponentials[at] = std::exp(static_cast<double>(log));
    }
  });
  return taken;
}

long gather_logs(const SelectedRows& rows, Matrix& logs, const Dimensions& dims) {
  long raised = 0;
  for (int i = 1; i <= dims.rows; ++i) {
    const float* from = rows.logs_of(i);
    std::copy(from, from + dims.cols, logs.row(i) + 1);
    raised += rows.taken.raised[static_cast<std::size_t>(rows.picked[i - 1])];
  }
  return raised;
}

}  // namespace analysis
