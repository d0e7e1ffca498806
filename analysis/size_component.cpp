// The isometric size component, and the projection that removes its direction.
#include "analysis/size_component.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

using numeric::store;

namespace {

// y(i) = b(1, i) + ... + b(C, i), each sum in ascending j. The rows are added to all the sums at
// once, which reads b in its order in memory and keeps each sum's order of terms; a sum beyond
// the float range is found again by the plain loop, which fails where it fails.
void column_sums(const Matrix& b, Vector& y, int cols) {
  float* sums = y.data();
  std::fill(sums + 1, sums + cols + 1, 0.0f);
  for (int j = 1; j <= cols; ++j) {
    numeric::add_scaled(sums, b.row(j), 1.0, 1, cols);
    numeric::check_break();
  }
  if (std::all_of(sums + 1, sums + cols + 1, [](float x) { return std::isfinite(x); })) return;
  for (int i = 1; i <= cols; ++i) {
    y.at(i) = 0;
    for (int j = 1; j <= cols; ++j) y.at(i) = store(double(b.at(j, i)) + y.at(i));
  }
}

}  // namespace

void set_size_component(const Matrix& a, Matrix& vectors, Vector& eigenvalues, Matrix& b, Vector& y,
                        const Dimensions& dims) {
  const int cols = dims.cols;
  float size_eigenvalue = 0;
  if (cols >= 1) {
    const double weight = numeric::divide(1, numeric::square_root(dims.typed_cols));  // 1/√C
    for (int i = 1; i <= cols; ++i) vectors.at(i, 1) = store(weight);
    a.require_rows(cols);
    a.require_cols(cols);
    b.require_rows(cols);
    b.require_cols(cols);
    y.require(cols);
    numeric::parallel_each(1, cols, [&](int i) {
      const float* ai = a.row(i);
      float* bi = b.row(i);
      for (int j = 1; j <= cols; ++j) bi[j] = store(weight * ai[j]);
    });
    column_sums(b, y, cols);
    for (int i = 1; i <= cols; ++i) size_eigenvalue = store(weight * y.at(i) + size_eigenvalue);
  }
  eigenvalues(1) = size_eigenvalue;
}

namespace {

// The rows of QW one thread takes at a time: each row of W read is then used for all of them
// while it is in the core's first-level cache.
constexpr int kProductRows = 8;

}  // namespace

void project_out_size(Matrix& a, Matrix& q, Matrix& w, const Dimensions& dims) {
  const int cols = dims.cols;
  q.fill(0);
  w.fill(0);
  for (int i = 1; i <= cols; ++i) q.at(i, i) = 1;
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j)
      q.at(i, j) = store(q.at(i, j) - numeric::divide(1, dims.typed_cols));
    numeric::check_break();
  }
  if (cols < 1) {
    a.fill(0);
    return;
  }
  // Q holds two values, `off` beside the diagonal and `diagonal` on it, so in both products the
  // running sums of an output up to the diagonal term are the same for a whole run of outputs:
  // each such partial sum is formed once and carried on. Every sum still takes its terms in the
  // plain loop's order (m ascending), each term and sum evaluated in double and stored as a
  // float after every addition, so the bits are the plain loop's.
  const double diagonal = q.at(1, 1);
  const double off = cols >= 2 ? q.at(1, 2) : 0;

  // W = AQ, row by row: W(i, j) = sum over m < j of A(i, m) off (shared by every j > m), then
  // A(i, j) diagonal, then A(i, m) off for m > j.
  const std::vector<double> ones(static_cast<std::size_t>(cols) + 1, 1.0);
  numeric::parallel_each(1, cols, [&](int i) {
    float* wi = w.row(i);
    float shared = 0;
    for (int m = 1; m <= cols; ++m) {
      const double term = a.at(i, m) * off;
      numeric::add_scaled(wi, ones.data(), term, 1, m - 1);  // the outputs past their diagonal
      wi[m] = static_cast<float>(a.at(i, m) * diagonal + shared);
      shared = static_cast<float>(term + shared);
    }
  });

  // A = QW: A(i, j) = sum over m < i of off W(m, j) (shared by every i > m), then diagonal
  // W(i, j), then off W(m, j) for m > i. First the shared sums down each column, a stretch of
  // columns to a thread; then the rest of each row, a block of rows to a thread.
  a.fill(0);
  constexpr int kColumnStretch = 64;
  numeric::parallel_for(0, (cols + kColumnStretch - 1) / kColumnStretch, [&](std::int64_t s) {
    const int first = 1 + static_cast<int>(s) * kColumnStretch;
    const int last = std::min(cols, first + kColumnStretch - 1);
    std::vector<float> shared(static_cast<std::size_t>(cols) + 1, 0.0f);
    for (int i = 1; i <= cols; ++i) {
      float* ai = a.row(i);
      std::copy(shared.begin() + first, shared.begin() + last + 1, ai + first);
      numeric::add_scaled(ai, w.row(i), diagonal, first, last);
      numeric::add_scaled(shared.data(), w.row(i), off, first, last);
    }
  });
  numeric::parallel_for(0, (cols + kProductRows - 1) / kProductRows, [&](std::int64_t block) {
    const int i0 = 1 + static_cast<int>(block) * kProductRows;
    const int i1 = std::min(cols, i0 + kProductRows - 1);
    for (int m = i0 + 1; m <= cols; ++m) {
      const float* wm = w.row(m);
      for (int i = i0; i <= i1 && i < m; ++i) numeric::add_scaled(a.row(i), wm, off, 1, cols);
    }
  });
  numeric::parallel_each(1, cols, [&](int i) {
    const float* ai = a.row(i);
    for (int j = 1; j <= cols; ++j) store(ai[j]);  // a sum that overflowed is "Overflow"
  });
}

}  // namespace analysis
