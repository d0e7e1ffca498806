// The double-precision continuation of a stalled root: power iteration in double, normalised by
// the element of largest magnitude, with its own convergence test and stops.
#include "analysis/iter_refine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <immintrin.h>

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
constexpr int kBlockRows = kRefineBlockRows;

// A product of fewer columns than this is formed by one thread: starting threads at every
// iteration would cost more than it saves.
constexpr int kSharedColumns = 512;

// sums[i] = sums[i] + A(i, j) x(j) for j = 1 to C and the block's rows i, in this order, from
// the block's columns (`values`). The AVX2 form holds the block's sums in four registers; each
// lane is the plain loop's multiply and add, so both give the same bits.
void add_block_plain(double* sums, const float* values, const double* x, int cols) {
  for (int j = 1; j <= cols; ++j) {
    const double xj = x[j];
    const float* column = values + static_cast<std::size_t>(j - 1) * kBlockRows;
    for (int i = 0; i < kBlockRows; ++i) sums[i] += double(column[i]) * xj;
  }
}

__attribute__((target("avx2"))) void add_block_avx2(double* sums, const float* values,
                                                    const double* x, int cols) {
  static_assert(kBlockRows == 16, "four registers of four sums");
  __m256d block[4];
  for (int g = 0; g < 4; ++g) block[g] = _mm256_loadu_pd(sums + 4 * g);
  for (int j = 1; j <= cols; ++j) {
    const __m256d xj = _mm256_set1_pd(x[j]);
    const float* column = values + static_cast<std::size_t>(j - 1) * kBlockRows;
    for (int g = 0; g < 4; ++g) {
      const __m256d term = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(column + 4 * g)), xj);
      block[g] = _mm256_add_pd(block[g], term);
    }
  }
  for (int g = 0; g < 4; ++g) _mm256_storeu_pd(sums + 4 * g, block[g]);
}

// Two blocks in one pass over the columns: eight sums in flight instead of four, so that the
// additions of one block wait less on their own previous ones.
__attribute__((target("avx2"))) void add_two_blocks_avx2(double* sums, const float* values,
                                                         const float* more_values, const double* x,
                                                         int cols) {
  __m256d block[8];
  for (int g = 0; g < 8; ++g) block[g] = _mm256_loadu_pd(sums + 4 * g);
  for (int j = 1; j <= cols; ++j) {
    const __m256d xj = _mm256_set1_pd(x[j]);
    const float* column = values + static_cast<std::size_t>(j - 1) * kBlockRows;
    const float* more = more_values + static_cast<std::size_t>(j - 1) * kBlockRows;
    for (int g = 0; g < 4; ++g) {
      const __m256d term = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(column + 4 * g)), xj);
      block[g] = _mm256_add_pd(block[g], term);
      const __m256d more_term = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(more + 4 * g)), xj);
      block[4 + g] = _mm256_add_pd(block[4 + g], more_term);
    }
  }
  for (int g = 0; g < 8; ++g) _mm256_storeu_pd(sums + 4 * g, block[g]);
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
void complete(const BlockedMatrix& a, const std::vector<double>& x, std::vector<double>& y,
              int cols, RefinedRoot& root) {
  multiply_in_double(a, x, y, cols);
  root.eigenvalue = numeric::store(dot(x, y, cols) / dot(x, x, cols));
  take_vector(x, cols, root);
}

}  // namespace

BlockedMatrix by_blocks(const numeric::Matrix& a, int cols) {
  BlockedMatrix m;
  m.cols = cols;
  m.blocks = (cols + kBlockRows - 1) / kBlockRows;
  m.values.assign(static_cast<std::size_t>(m.blocks) * static_cast<std::size_t>(cols) * kBlockRows,
                  0.0f);
  for (int i = 1; i <= cols; ++i) {
    const float* row = a.row(i);
    const std::size_t block = static_cast<std::size_t>(i - 1) / kBlockRows;
    const std::size_t within = static_cast<std::size_t>(i - 1) % kBlockRows;
    for (int j = 1; j <= cols; ++j) {
      m.values[(block * static_cast<std::size_t>(cols) + static_cast<std::size_t>(j - 1)) *
                   kBlockRows +
               within] = row[j];
    }
  }
  return m;
}

void multiply_in_double(const BlockedMatrix& a, const std::vector<double>& x,
                        std::vector<double>& y, int cols) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  auto block_product = [&](std::int64_t block) {
    double sums[kBlockRows] = {};
    const float* values = a.values.data() + static_cast<std::size_t>(block) * cols * kBlockRows;
    if (avx2)
      add_block_avx2(sums, values, x.data(), cols);
    else
      add_block_plain(sums, values, x.data(), cols);
    const int first = static_cast<int>(block) * kBlockRows + 1;
    const int count = std::min(kBlockRows, cols - first + 1);
    for (int i = 0; i < count; ++i) y[static_cast<std::size_t>(first + i)] = sums[i];
  };
  if (cols < kSharedColumns && avx2) {
    // Blocks two at a time, then the last one alone.
    int block = 0;
    for (; block + 1 < a.blocks; block += 2) {
      double sums[2 * kBlockRows] = {};
      const float* values = a.values.data() + static_cast<std::size_t>(block) * cols * kBlockRows;
      add_two_blocks_avx2(sums, values, values + static_cast<std::size_t>(cols) * kBlockRows,
                          x.data(), cols);
      const int first = block * kBlockRows + 1;
      const int count = std::min(2 * kBlockRows, cols - first + 1);
      for (int i = 0; i < count; ++i) y[static_cast<std::size_t>(first + i)] = sums[i];
    }
    if (block < a.blocks) block_product(block);
  } else if (cols < kSharedColumns) {
    for (int block = 0; block < a.blocks; ++block) block_product(block);
  } else {
    numeric::parallel_for(0, a.blocks, block_product);
  }
}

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
  const BlockedMatrix columns = by_blocks(a, cols);

  RefinedRoot root;
  double previous_change = 0;
  for (long n = 1;; ++n) {
    numeric::check_break();
    root.iterations = n;
    multiply_in_double(columns, x, y, cols);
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
    // The side (the sign of next . x) and the change measure for either side are three sums
    // over i in index order, independent of each other, so they are formed in one pass.
    double side = 0, change_as_is = 0, change_negated = 0;
    for (int i = 1; i <= cols; ++i) {
      side += next[i] * x[i];
      change_as_is += std::fabs(next[i] - x[i]);
      change_negated += std::fabs(-next[i] - x[i]);
    }
    const bool negate = side < 0;
    if (negate) {
      for (int i = 1; i <= cols; ++i) next[i] = -next[i];
    }
    const double change = negate ? change_negated : change_as_is;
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

bool finish_stalled_root(const Channels& out, const Eigenanalysis& e, float k, int cols) {
  const RefinedRoot root = refine_root(e.a, e.trial.data(), cols);
  if (root.stop != RefineStop::converged) return false;
  e.eigenvalues(k) = root.eigenvalue;
  const int col = e.vectors.checked_col(k);
  for (int i = 1; i <= cols; ++i) e.vectors.at(i, col) = root.vector[i];
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(report_lines::kRoot);
    channel.number(k);
    channel.line(report_lines::kRefined);
  }
  return true;
}

}  // namespace analysis
