// The matrices an analysis run saves, one value a line.
#include "analysis/matrix_file.hpp"

#include "textio/files.hpp"

namespace analysis {

void write_matrix(int number, const textio::Matrix& m, int rows, int cols) {
  auto& file = textio::output_file(number);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) {
      file.number(m.at(i, j));
      file.end_line();
    }
  }
}

}  // namespace analysis
