#include "angles/cross_products.hpp"

#include <cstddef>
#include <cstdint>

#include "analysis/kernels.hpp"
#include "textio/parallel.hpp"

namespace angles {

std::vector<float> variables_by_row(const textio::Matrix& second, int eigenvectors, int variables) {
  std::vector<float> by_variable(static_cast<std::size_t>(variables) * eigenvectors);
  textio::parallel_for(0, variables, [&](std::int64_t k) {
    float* row = by_variable.data() + k * eigenvectors;
    for (int j = 0; j < eigenvectors; ++j) row[j] = second.at(j + 1, static_cast<int>(k) + 1);
  });
  return by_variable;
}

// Each row of sums is one thread's, advanced a variable at a time over all its eigenvectors:
// the same terms in the same order as one sum after another.
void form_cross_products(const textio::Matrix& first, const std::vector<float>& by_variable,
                         int first_row, int rows, int eigenvectors, int variables,
                         std::vector<float>& sums) {
  sums.assign(static_cast<std::size_t>(rows) * eigenvectors, 0.0f);
  textio::parallel_for(0, rows, [&](std::int64_t r) {
    float* row_sums = sums.data() + r * eigenvectors;
    const float* a = first.row(first_row + static_cast<int>(r));
    for (int k = 1; k <= variables; ++k) {
      const float* column = by_variable.data() + static_cast<std::size_t>(k - 1) * eigenvectors;
      analysis::add_scaled(row_sums, column, a[k], 0, eigenvectors - 1);
    }
  });
}

}  // namespace angles
