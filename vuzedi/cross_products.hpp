// VUZEDI's sums of cross products: one eigenvector of the first set against every eigenvector
// of the second, formed together with the vector kernel, the rows shared over the threads.
#pragma once

#include <vector>

#include "numeric/matrix.hpp"

namespace vuzedi {

// Columns 1..variables of rows 1..eigenvectors of `second`, laid out by variable: entry
// (k - 1) * eigenvectors + (j - 1) holds second(j, k). The caller has checked the ranges.
std::vector<float> variables_by_row(const numeric::Matrix& second, int eigenvectors, int variables);

// sums[r * eigenvectors + j - 1] = S(first_row + r, j) for r = 0..rows-1 and j = 1..eigenvectors,
// S(i, j) = first(i, 1) second(j, 1) + ... + first(i, variables) second(j, variables), each
// partial sum evaluated in double and stored as a float, in this order. A sum beyond the float
// range is left as it comes out (infinite or NaN) for the caller to report.
void form_cross_products(const numeric::Matrix& first, const std::vector<float>& by_variable,
                         int first_row, int rows, int eigenvectors, int variables,
                         std::vector<float>& sums);

}  // namespace vuzedi
