// The matrices an analysis run saves: every value in the free number format on a line of its own,
// row by row.
#pragma once

#include <string_view>

#include "numeric/matrix.hpp"
#include "textio/output_channel.hpp"

namespace analysis {

// A file the run saves a matrix in: its name as typed, which the confirmations give, and the
// channel it is open on.
struct SavedFile {
  std::string_view name;
  textio::OutputChannel& channel;
};

// Rows 1..rows, columns 1..cols of `m` to `file`.
void write_matrix(textio::OutputChannel& file, const numeric::Matrix& m, int rows, int cols);

}  // namespace analysis
