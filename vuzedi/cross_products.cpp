#include "vuzedi/cross_products.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "numeric/kernels.hpp"
#include "numeric/parallel.hpp"

namespace vuzedi {

namespace {
constexpr int kRowsPerGroup = 4;
}

std::vector<float> variables_by_row(const numeric::Matrix& second, int eigenvectors,
                                    int variables) {
  std::vector<float> by_variable(static_cast<std::size_t>(variables) * eigenvectors);
  numeric::parallel_for(0, variables, [&](std::int64_t k) {
    float* row = by_variable.data() + k * eigenvectors;
    for (int j = 0; j < eigenvectors; ++j) row[j] = second.at(j + 1, static_cast<int>(k) + 1);
  });
  return by_variable;
}

// A few rows of sums are one thread's, advanced a variable at a time over all their
// eigenvectors: the same terms in the same order as one sum after another. The rows of a group
// share each variable's row of the second matrix while it is in the nearest cache.
void form_cross_products(const numeric::Matrix& first, const std::vector<float>& by_variable,
                         int first_row, int rows, int eigenvectors, int variables,
                         std::vector<float>& sums) {
  sums.assign(static_cast<std::size_t>(rows) * eigenvectors, 0.0f);
  const std::int64_t groups = (rows + kRowsPerGroup - 1) / kRowsPerGroup;
  numeric::parallel_for(0, groups, [&](std::int64_t group) {
    const int begin = static_cast<int>(group) * kRowsPerGroup;
    const int end = std::min(rows, begin + kRowsPerGroup);
    for (int k = 1; k <= variables; ++k) {
      const float* column = by_variable.data() + static_cast<std::size_t>(k - 1) * eigenvectors;
      for (int r = begin; r < end; ++r) {
        float* row_sums = sums.data() + static_cast<std::size_t>(r) * eigenvectors;
        numeric::add_scaled(row_sums, column, first.at(first_row + r, k), 0, eigenvectors - 1);
      }
    }
  });
}

}  // namespace vuzedi
