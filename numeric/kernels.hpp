// The inner loop of the matrix products: y(j) = a × x(j) + y(j), each sum evaluated in double
// and stored as a float, for j = first..last.
#pragma once

namespace numeric {

// Every running sum of the correlation matrix, the projection, the iteration's products, the
// loadings, the scores and the size-free data advances through this loop, one term at a time
// for a whole row of sums. Each y(j) gets exactly the rounding of the plain scalar loop; the
// wider vector units merely do several j at once.
void add_scaled(float* y, const float* x, double a, int first, int last);

// The same loop with x already widened to double, for a row that many products share: the same
// sums, one conversion fewer for each term.
void add_scaled(float* y, const double* x, double a, int first, int last);

}  // namespace numeric
