// The optimal one-to-one assignment of a square table of gains (the Hungarian method).
#include "sizepca/inference/assignment.hpp"

#include <limits>

namespace sizepca::inference {

std::vector<int> best_assignment(const std::vector<double>& gains, int n) {
  const auto size = static_cast<std::size_t>(n);
  const double kInfinity = std::numeric_limits<double>::infinity();
  const auto cost = [&](std::size_t row, std::size_t column) {
    return -gains[(row - 1) * size + (column - 1)];
  };
  // Rows and columns are numbered from 1 here; column 0 is where each augmenting path starts.
  std::vector<double> row_potential(size + 1, 0.0);
  std::vector<double> column_potential(size + 1, 0.0);
  std::vector<std::size_t> row_of_column(size + 1, 0);  // 0: the column is free
  std::vector<std::size_t> previous(size + 1, 0);
  for (std::size_t row = 1; row <= size; ++row) {
    row_of_column[0] = row;
    std::size_t column = 0;
    std::vector<double> slack(size + 1, kInfinity);
    std::vector<bool> used(size + 1, false);
    // Grow the tree of tight edges until it reaches a free column.
    do {
      used[column] = true;
      const std::size_t at_row = row_of_column[column];
      double delta = kInfinity;
      std::size_t next = 0;
      for (std::size_t j = 1; j <= size; ++j) {
        if (used[j]) continue;
        const double reduced = cost(at_row, j) - row_potential[at_row] - column_potential[j];
        if (reduced < slack[j]) {
          slack[j] = reduced;
          previous[j] = column;
        }
        if (slack[j] < delta) {
          delta = slack[j];
          next = j;
        }
      }
      for (std::size_t j = 0; j <= size; ++j) {
        if (used[j]) {
          row_potential[row_of_column[j]] += delta;
          column_potential[j] -= delta;
        } else {
          slack[j] -= delta;
        }
      }
      column = next;
    } while (row_of_column[column] != 0);
    // Flip the path back to its start.
    do {
      const std::size_t before = previous[column];
      row_of_column[column] = row_of_column[before];
      column = before;
    } while (column != 0);
  }
  std::vector<int> assigned(size, 0);
  for (std::size_t j = 1; j <= size; ++j) {
    assigned[row_of_column[j] - 1] = static_cast<int>(j - 1);
  }
  return assigned;
}

}  // namespace sizepca::inference
