// The double-precision continuation of a stalled root: power iteration in double, normalised by
// the element of largest magnitude, with its own convergence test and stops.
#include "analysis/iter_refine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/parallel.hpp"
#include "textio/fatal.hpp"

namespace analysis {

namespace {

constexpr long kStallIterations = 100;
constexpr long kIterationLimit = 100000;
constexpr double kTolerance = 1e-10;

// Rows of the product formed together, by one thread: their columns of A (a quarter megabyte
// at C = 1000) stay in the processor's cache from one iteration to the next. A product of fewer
// columns than kSharedColumns is formed by one thread: starting threads at every iteration
// would cost more than it saves.
constexpr int kRowsPerBlock = 64;
constexpr int kSharedColumns = 512;

// A laid out column by column (column j at [(j - 1) * C]), so that a product advances all its
// rows together, one column at a time.
std::vector<float> by_columns(const numeric::Matrix& a, int cols) {
  std::vector<float> columns(static_cast<std::size_t>(cols) * static_cast<std::size_t>(cols));
  for (int i = 1; i <= cols; ++i) {
    const float* row = a.row(i);
    for (int j = 1; j <= cols; ++j) {
      columns[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(cols) +
              static_cast<std::size_t>(i - 1)] = row[j];
    }
  }
  return columns;
}

// y(i) = A(i, 1) x(1) + ... + A(i, C) x(C), summed in double for j = 1 to C in this order, A's
// single-precision entries taken as doubles. Each y(i) is the same sum in the same order however
// the rows are shared among threads.
void multiply(const std::vector<float>& columns, const std::vector<double>& x,
              std::vector<double>& y, int cols) {
  const int block_rows = cols < kSharedColumns ? cols : kRowsPerBlock;
  const std::int64_t blocks = (cols + block_rows - 1) / std::max(block_rows, 1);
  numeric::parallel_for(0, blocks, [&](std::int64_t block) {
    const int first = static_cast<int>(block) * block_rows + 1;
    const int last = std::min(cols, first + block_rows - 1);
    double* out = y.data();
    for (int i = first; i <= last; ++i) out[i] = 0;
    for (int j = 1; j <= cols; ++j) {
      const float* column = columns.data() + static_cast<std::size_t>(j - 1) * cols - 1;
      const double xj = x[j];
      for (int i = first; i <= last; ++i) out[i] += double(column[i]) * xj;
    }
  });
}

// The index of the element of largest magnitude, the first of them on a tie.
int largest(const std::vector<double>& y, int cols) {
  int p = 1;
  for (int i = 2; i <= cols; ++i) {
    if (std::fabs(y[i]) > std::fabs(y[p])) p = i;
  }
  return p;
}

// Sums over i = 1 to C in index order.
double dot(const std::vector<double>& u, const std::vector<double>& w, int cols) {
  double sum = 0;
  for (int i = 1; i <= cols; ++i) sum += u[i] * w[i];
  return sum;
}

// x rounded to single precision with its first non-zero element positive.
void take_vector(const std::vector<double>& x, int cols, RefinedRoot& root) {
  int first = 1;
  while (first < cols && x[first] == 0) ++first;
  const bool negate = x[first] < 0;
  root.vector.assign(static_cast<std::size_t>(cols) + 1, 0.0f);
  for (int i = 1; i <= cols; ++i) {
    const auto element = static_cast<float>(negate ? -x[i] : x[i]);
    root.vector[i] = element == 0 ? 0.0f : element;  // an exact zero is +0
  }
}

// E = x'Ax / x'x, and the vector.
void complete(const std::vector<float>& a, const std::vector<double>& x, std::vector<double>& y,
              int cols, RefinedRoot& root) {
  multiply(a, x, y, cols);
  root.eigenvalue = numeric::store(dot(x, y, cols) / dot(x, x, cols));
  take_vector(x, cols, root);
}

}  // namespace

RefinedRoot refine_root(const numeric::Matrix& a, const float* trial, int cols) {
  std::vector<double> x(static_cast<std::size_t>(cols) + 1);
  for (int i = 1; i <= cols; ++i) x[i] = trial[i];
  return refine_root_constrained(a, std::move(x), cols, {}, false);
}

RefinedRoot refine_root_constrained(const numeric::Matrix& a, std::vector<double> x, int cols,
                                    const ProductConstraint& constrain, bool zero_is_root) {
  a.require_rows(cols);
  a.require_cols(cols);
  const auto size = static_cast<std::size_t>(cols) + 1;
  std::vector<double> next(size), y(size);
  const std::vector<float> columns = by_columns(a, cols);

  RefinedRoot root;
  double previous_change = 0;
  for (long n = 1;; ++n) {
    numeric::check_break();
    root.iterations = n;
    multiply(columns, x, y, cols);
    if (constrain) constrain(y);
    const int p = largest(y, cols);
    if (y[p] == 0 && zero_is_root) {
      root.eigenvalue = 0;
      take_vector(x, cols, root);
      return root;
    }
    if (y[p] == 0) {
      root.stop = RefineStop::zero_product;
      return root;
    }
    for (int i = 1; i <= cols; ++i) next[i] = y[i] / y[p];
    // The largest element may move to another index with the opposite sign; keeping the new
    // vector on the side of the old one lets the change measure see the direction, not the sign.
    if (dot(next, x, cols) < 0) {
      for (int i = 1; i <= cols; ++i) next[i] = -next[i];
    }
    double change = 0;
    for (int i = 1; i <= cols; ++i) change += std::fabs(next[i] - x[i]);
    x.swap(next);
    if (change <= kTolerance) break;
    if (n >= kStallIterations && !(change < previous_change)) {
      root.stop = RefineStop::stalled;
      return root;
    }
    if (n >= kIterationLimit) {
      root.stop = RefineStop::iteration_limit;
      return root;
    }
    previous_change = change;
  }
  complete(columns, x, y, cols, root);
  return root;
}

bool finish_stalled_root(const Channels& out, Run& run, float k, int cols) {
  const RefinedRoot root = refine_root(run.work, run.trial.data(), cols);
  if (root.stop != RefineStop::converged) return false;
  run.eigenvalues(k) = root.eigenvalue;
  const int col = run.vectors.checked_col(k);
  for (int i = 1; i <= cols; ++i) run.vectors.at(i, col) = root.vector[i];
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(report_lines::kRoot);
    channel.number(k);
    channel.line(report_lines::kRefined);
  }
  return true;
}

}  // namespace analysis
