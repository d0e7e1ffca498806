// The matrix-vector product of the iteration, y = A x, from A laid out by columns.
#pragma once

#include "numeric/matrix.hpp"

namespace numeric {

// y(i) = A(i, 1) x(1) + A(i, 2) x(2) + ... + A(i, n) x(n) for i = 1..n, each term evaluated in
// double and the sum stored as a float after every addition, j ascending. Row j of `columns`
// holds column j of A. The rows of y are shared over the threads in blocks, each y(i) summed by
// one thread in the plain order, so the result has the same bits on any number of threads; a
// matrix of one block runs on the calling thread alone.
void multiply_by_columns(const Matrix& columns, const float* x, float* y, int n);

// The rows of y one thread sums at a time.
inline constexpr int kProductBlockRows = 32;

}  // namespace numeric
