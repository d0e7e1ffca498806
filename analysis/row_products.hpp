// The long sums of the scores and of the size-free rebuild: every row of a matrix by a matrix
// of weights, in blocks that stay in the processor's caches.
#pragma once

#include "numeric/matrix.hpp"

namespace analysis {

// Y(i, j) = X(i, l) W(l, j) + Y(i, j) for l = l_first..l_last in ascending order, each sum
// evaluated in double and stored as a float after every term (the plain loop's bits), for
// rows i = 1..rows and columns j = first..last; the other entries of Y stay as they are.
// Blocks of rows are shared over the threads. Sums beyond the float range are left infinite
// for the caller to check.
void accumulate_products(const numeric::Matrix& x, int l_first, int l_last,
                         const numeric::Matrix& w, numeric::Matrix& y, int rows, int first,
                         int last);

}  // namespace analysis
