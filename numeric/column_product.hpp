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

// multiply_by_columns, and beside it the running sum s = float(terms[i] + s) for i = 1..n in
// this order from s = `sum`, stored after every addition; returns s. The two are independent:
// formed together in one pass (up to one block of rows), the sum's chain of roundings runs in the
// shadow of the product's instead of after it.
float multiply_by_columns_adding(const Matrix& columns, const float* x, float* y, int n,
                                 const double* terms, float sum);

// The rows of y one thread sums at a time.
inline constexpr int kProductBlockRows = 32;

}  // namespace numeric
