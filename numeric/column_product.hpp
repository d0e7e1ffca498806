// The matrix-vector product of the iteration, y = A x, from A laid out in blocks of rows.
#pragma once

#include "numeric/matrix.hpp"

namespace numeric {

// The rows of y one thread sums at a time.
inline constexpr int kProductBlockRows = 32;

// A's rows 1..n laid out for the products in `blocks`, which must hold n x n values: the rows in
// blocks of kProductBlockRows (the last one shorter), each block's part of A stored column after
// column (A(first, j), ..., A(last, j) together, j ascending), so that a block's sums read their
// part of A from memory in order. The blocks are laid out on all threads.
void lay_out_by_blocks(const Matrix& a, Matrix& blocks, int n);

// y(i) = A(i, 1) x(1) + A(i, 2) x(2) + ... + A(i, n) x(n) for i = 1..n, each term evaluated in
// double and the sum stored as a float after every addition, j ascending, from A laid out by
// lay_out_by_blocks. The blocks of rows are shared over the threads, each y(i) summed by one
// thread in the plain order, so the result has the same bits on any number of threads; a matrix
// of one block runs on the calling thread alone.
void multiply_by_columns(const Matrix& blocks, const float* x, float* y, int n);

// multiply_by_columns, and beside it the running sum s = float(terms[i] + s) for i = 1..n in
// this order from s = `sum`, stored after every addition; returns s. The two are independent:
// formed together in one pass (up to one block of rows), the sum's chain of roundings runs in the
// shadow of the product's instead of after it.
float multiply_by_columns_adding(const Matrix& blocks, const float* x, float* y, int n,
                                 const double* terms, float sum);

}  // namespace numeric
