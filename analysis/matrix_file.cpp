// The matrices an analysis run saves, one value a line.
#include "analysis/matrix_file.hpp"

#include <cstdint>

#include "textio/parallel_writer.hpp"

namespace analysis {

// Formatted on all threads and written in order, the same bytes as one value after another.
void write_matrix(textio::OutputChannel& file, const numeric::Matrix& m, int rows, int cols) {
  const std::int64_t count = static_cast<std::int64_t>(rows > 0 && cols > 0 ? rows : 0) * cols;
  textio::write_items(file, count, [&](std::int64_t k, auto& out) {
    out.number(m.at(static_cast<int>(k / cols) + 1, static_cast<int>(k % cols) + 1));
    out.end_line();
  });
}

}  // namespace analysis
