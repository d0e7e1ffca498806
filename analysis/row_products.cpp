// Row-by-matrix sums in register tiles: a block of rows of X and a block of columns of W, both
// widened to double once, carried through every term by the correlation sums' tile kernel.
#include "analysis/row_products.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numeric/kernels.hpp"
#include "numeric/parallel.hpp"

namespace analysis {

namespace {

// A block's rows of X and a block of W's columns as doubles for every term: 16 x 1000 and
// 1000 x 32 doubles at C = 1000, which together stay in a core's second-level cache.
constexpr int kBlockRows = 16;  // a multiple of numeric::kTileJ, at most kBlockCols
constexpr int kBlockCols = 32;  // a multiple of numeric::kTileK
static_assert(kBlockRows % numeric::kTileJ == 0 && kBlockCols % numeric::kTileK == 0 &&
              kBlockRows <= kBlockCols);

int blocks_of(int count, int block) {
  return (count + block - 1) / block;
}

}  // namespace

void accumulate_products(const numeric::Matrix& x, int l_first, int l_last,
                         const numeric::Matrix& w, numeric::Matrix& y, int rows, int first,
                         int last) {
  const int terms = l_last - l_first + 1;
  if (terms <= 0 || rows <= 0 || last < first) return;
  const int col_blocks = blocks_of(last - first + 1, kBlockCols);
  const std::size_t block_terms = static_cast<std::size_t>(terms) * kBlockCols;
  // W's columns first..last, block by block: term t's kBlockCols weights side by side, zero
  // beyond column last.
  std::vector<double> weights(static_cast<std::size_t>(col_blocks) * block_terms, 0.0);
  numeric::parallel_for(0, terms, [&](std::int64_t t) {
    const int l = l_first + static_cast<int>(t);
    for (int j = first; j <= last; ++j) {
      const int b = (j - first) / kBlockCols, k = (j - first) % kBlockCols;
      weights[static_cast<std::size_t>(b) * block_terms + static_cast<std::size_t>(t) * kBlockCols +
              static_cast<std::size_t>(k)] = w.at(l, j);
    }
  });
  numeric::parallel_for(0, blocks_of(rows, kBlockRows), [&](std::int64_t block) {
    const int i0 = static_cast<int>(block) * kBlockRows + 1;
    const int count = std::min(kBlockRows, rows - i0 + 1);
    // The rows' values term by term, as far apart as the weights (the kernel steps through
    // both by one stride), zero for the rows beyond the last.
    std::vector<double> values(block_terms, 0.0);
    for (int r = 0; r < count; ++r) {
      const float* xi = x.row(i0 + r);
      for (int t = 0; t < terms; ++t)
        values[static_cast<std::size_t>(t) * kBlockCols + static_cast<std::size_t>(r)] =
            xi[l_first + t];
    }
    float sums[kBlockRows * kBlockCols];
    for (int b = 0; b < col_blocks; ++b) {
      const int j0 = first + b * kBlockCols;
      const int width = std::min(kBlockCols, last - j0 + 1);
      std::fill(std::begin(sums), std::end(sums), 0.0f);
      for (int r = 0; r < count; ++r) std::copy_n(y.row(i0 + r) + j0, width, sums + r * kBlockCols);
      numeric::add_product_tile(sums, values.data(), kBlockRows,
                                weights.data() + static_cast<std::size_t>(b) * block_terms,
                                kBlockCols, terms, kBlockCols);
      for (int r = 0; r < count; ++r) std::copy_n(sums + r * kBlockCols, width, y.row(i0 + r) + j0);
    }
  });
}

}  // namespace analysis
