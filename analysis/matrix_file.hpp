// The matrices an analysis run saves: every value in the free number format on a line of its own,
// row by row.
#pragma once

#include "numeric/matrix.hpp"

namespace analysis {

// Rows 1..rows, columns 1..cols of `m` to the output file `number`.
void write_matrix(int number, const numeric::Matrix& m, int rows, int cols);

}  // namespace analysis
