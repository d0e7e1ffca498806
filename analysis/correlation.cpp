// The correlation matrix of the standardized logs, with its printout and file.
#include "analysis/correlation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/matrix_file.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::divide;
using numeric::store;

struct ColumnSums {
  std::vector<float> sum, squares;
};

// Each variable's sum and sum of squares as the plain loop forms them, over the observations in
// ascending order, failing where it fails; `s` as the panels left them, unchecked, unless one of
// them came out beyond the float range.
ColumnSums checked_column_sums(ColumnSums s, const Matrix& z, int rows, int cols) {
  const auto finite = [](float x) { return std::isfinite(x); };
  if (std::all_of(s.sum.begin(), s.sum.end(), finite) &&
      std::all_of(s.squares.begin(), s.squares.end(), finite))
    return s;
  s = ColumnSums{std::vector<float>(cols + 1, 0.0f), std::vector<float>(cols + 1, 0.0f)};
  for (int i = 1; i <= rows; ++i) {
    const float* zi = z.row(i);
    for (int k = 1; k <= cols; ++k) {
      s.sum[k] = store(double(zi[k]) + s.sum[k]);
      s.squares[k] = store(double(zi[k]) * zi[k] + s.squares[k]);
    }
  }
  return s;
}

// The sums of products are formed over panels of observations in ascending order, all threads
// on one panel at a time: a panel is widened to double once, block of variables by block with
// each block's rows side by side, so that every tile (a pair of blocks j <= k) reads its values
// in order from the shared cache. The next panel is widened while the tiles sum this one, by the
// loop's first indices, which also let the other threads join it at once. Each tile keeps its
// sums from panel to panel.
constexpr int kPanelRows = 512;
constexpr int kWidenRows = 16;
// Block widths from the widest down: multiples of the kernel's blocks of sums (kTileK variables k
// by six j), the widest giving every thread several tiles to take.
constexpr int kBlockWidths[] = {120, 96, 72, 48, 24};
constexpr int kTilesPerThread = 8;
constexpr int kLineValues = 8;  // doubles to a 64-byte cache line

int round_up(int n, int to) {
  return (n + to - 1) / to * to;
}

// The variables cut into blocks of `width`, the last one shorter, and a panel's layout: block b
// of the panel's observation c at (b * rows + c) * stride, its values padded with zeros to whole
// kernel blocks. A row of a block is whole cache lines, an odd number of them, so that a column
// of values spreads over the sets of the cache.
struct Blocks {
  int cols, width, count, stride, rows;
  int first(int b) const { return b * width + 1; }
  int size(int b) const { return std::min(width, cols - b * width); }
  int padded(int b) const { return round_up(size(b), numeric::kTileK); }
  std::size_t offset(int b, int c) const {
    return (static_cast<std::size_t>(b) * static_cast<std::size_t>(rows) +
            static_cast<std::size_t>(c)) *
           static_cast<std::size_t>(stride);
  }
  std::size_t panel_values() const { return offset(count, 0); }
};

Blocks blocks_of(int cols, int width, int rows) {
  const int lines = width / kLineValues;
  return {cols, width, (cols + width - 1) / width, lines % 2 == 1 ? width : width + kLineValues,
          std::min(rows, kPanelRows)};
}

// The sums z(i, j) z(i, k) of variables j in block `j` and k in block `k` (k >= j).
struct Tile {
  int j, k;
};

std::vector<Tile> cut_tiles(const Blocks& b) {
  std::vector<Tile> tiles;
  for (int j = 0; j < b.count; ++j)
    for (int k = j; k < b.count; ++k) tiles.push_back({j, k});
  return tiles;
}

// The widest blocks that still give every thread several tiles to take.
Blocks blocks_for_threads(int cols, int rows, int threads) {
  const int wanted = kTilesPerThread * std::max(threads, 1);
  Blocks b{};
  for (const int width : kBlockWidths) {
    b = blocks_of(cols, width, rows);
    if (b.count * (b.count + 1) / 2 >= wanted) break;
  }
  return b;
}

// Observations first + at.. of z, `rows` of them, widened to places at.. of the panel.
void widen(const Matrix& z, const Blocks& b, int first, int at, int rows, double* panel) {
  for (int c = at; c < at + rows; ++c) {
    const float* zi = z.row(first + c);
    for (int block = 0; block < b.count; ++block) {
      double* to = panel + b.offset(block, c);
      const float* from = zi + b.first(block);
      std::copy(from, from + b.size(block), to);
      std::fill(to + b.size(block), to + b.padded(block), 0.0);
    }
  }
}

// The sums and sums of squares of the `count` variables of a block over `rows` observations.
void add_column_sums(const double* block, int count, int rows, int stride, float* sum,
                     float* squares) {
  for (int c = 0; c < rows; ++c) {
    const double* zc = block + static_cast<std::ptrdiff_t>(c) * stride;
    for (int k = 0; k < count; ++k) {
      sum[k] = static_cast<float>(zc[k] + sum[k]);
      squares[k] = static_cast<float>(zc[k] * zc[k] + squares[k]);
    }
  }
}

// The tile's sums over the panel's first `rows` observations; a diagonal tile adds its
// variables' own sums as well.
void add_panel(const Blocks& b, const Tile& t, const double* panel, int rows, float* sums,
               ColumnSums& columns) {
  const double* zj = panel + b.offset(t.j, 0);
  if (t.j == t.k) {
    numeric::add_product_tile_from_diagonal(sums, zj, b.padded(t.j), rows, b.stride);
    add_column_sums(zj, b.size(t.j), rows, b.stride, columns.sum.data() + b.first(t.j),
                    columns.squares.data() + b.first(t.j));
  } else {
    numeric::add_product_tile(sums, zj, b.padded(t.j), panel + b.offset(t.k, 0), b.padded(t.k),
                              rows, b.stride);
  }
}

// Row j of `products`, columns k > j of the tile.
void copy_sums(const Blocks& b, const Tile& t, const float* sums, Matrix& products) {
  const int first_k = b.first(t.k), last_k = first_k + b.size(t.k) - 1;
  for (int j = b.first(t.j); j < b.first(t.j) + b.size(t.j); ++j) {
    const int from = std::max(j + 1, first_k);
    const float* row = sums + static_cast<std::ptrdiff_t>(j - b.first(t.j)) * b.padded(t.k);
    if (from <= last_k)
      std::copy(row + (from - first_k), row + (last_k - first_k + 1), products.row(j) + from);
  }
}

// The tiles in the order the threads take them: the largest first, so that the threads finish
// together.
std::vector<Tile> in_order_of_work(const Blocks& b, std::vector<Tile> tiles) {
  const auto work = [&](const Tile& t) {
    return std::int64_t{b.size(t.j)} * (t.j == t.k ? (b.size(t.k) + 1) / 2 : b.size(t.k));
  };
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](const Tile& x, const Tile& y) { return work(x) > work(y); });
  return tiles;
}

// Every sum z(i, j) z(i, k) for j < k over the observations in ascending order, into `products`
// above its diagonal, and each variable's sum and sum of squares, unchecked. Each tile's sums
// are formed in a buffer of its own and copied in at the end, so that no two threads write to
// one cache line while they sum.
void sum_products(const Matrix& z, Matrix& products, ColumnSums& columns, int rows, int cols,
                  int threads) {
  const Blocks b = blocks_for_threads(cols, rows, threads);
  const std::vector<Tile> tiles = in_order_of_work(b, cut_tiles(b));
  const int tile_count = static_cast<int>(tiles.size());
  std::vector<std::size_t> offset(tiles.size() + 1, 0);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    offset[t + 1] = offset[t] + static_cast<std::size_t>(b.padded(tiles[t].j)) *
                                    static_cast<std::size_t>(b.padded(tiles[t].k));
  }
  std::vector<float> sums(offset.back(), 0.0f);

  // Two panels, each starting on a cache line.
  std::vector<double> buffer(2 * b.panel_values() + kLineValues);
  const std::size_t misalignment =
      reinterpret_cast<std::uintptr_t>(buffer.data()) / sizeof(double) % kLineValues;
  double* const first_panel = buffer.data() + (kLineValues - misalignment) % kLineValues;
  double* const panels[2] = {first_panel, first_panel + b.panel_values()};

  const int panel_count = (rows + kPanelRows - 1) / kPanelRows;
  const auto panel_rows = [&](int p) { return std::min(kPanelRows, rows - p * kPanelRows); };
  const auto widen_pieces = [&](int p) {
    return p < panel_count ? (panel_rows(p) + kWidenRows - 1) / kWidenRows : 0;
  };
  const auto widen_piece = [&](int p, int piece) {
    const int at = piece * kWidenRows;
    widen(z, b, p * kPanelRows + 1, at, std::min(kWidenRows, panel_rows(p) - at), panels[p % 2]);
  };
  numeric::parallel_each(0, widen_pieces(0) - 1, [&](int piece) { widen_piece(0, piece); });
  for (int p = 0; p < panel_count; ++p) {
    const int pieces = widen_pieces(p + 1);
    numeric::parallel_each(0, pieces + tile_count - 1, [&](int i) {
      if (i < pieces) {
        widen_piece(p + 1, i);
      } else {
        const int t = i - pieces;
        add_panel(b, tiles[t], panels[p % 2], panel_rows(p), sums.data() + offset[t], columns);
      }
    });
  }
  numeric::parallel_each(0, tile_count - 1,
                         [&](int t) { copy_sums(b, tiles[t], sums.data() + offset[t], products); });
}

// r(j, k) and r(k, j) from the sums, pair by pair in ascending j and k, and the unit diagonal;
// the divisor is R as typed. Each variable's own term of r is the same for every pair, so it is
// rounded once and checked at each pair, where the plain steps check it. Rows j on all threads:
// a pair's r is the same expression whoever forms it, and the failure that comes out is the one
// of the first failing pair in order.
void correlations_from_sums(Matrix& correlations, const ColumnSums& s, const Matrix& products,
                            const Dimensions& dims) {
  const double r = dims.typed_rows;
  const int cols = dims.cols;
  correlations.require_rows(cols);
  correlations.require_cols(cols);
  std::vector<float> variation(static_cast<std::size_t>(cols) + 1);
  for (int j = 1; j <= cols; ++j)
    variation[j] = static_cast<float>(s.squares[j] - divide(double(s.sum[j]) * s.sum[j], r));
  numeric::parallel_each(1, cols - 1, [&](int j) {
    const float* pj = products.row(j);
    for (int k = j + 1; k <= cols; ++k) {
      if (!std::isfinite(pj[k])) numeric::fatal(numeric::msg::overflow);
      const float vx = store(variation[j]);
      const float vy = store(variation[k]);
      const float cxy = store(pj[k] - divide(double(s.sum[j]) * s.sum[k], r));
      const float correlation = store(divide(cxy, numeric::square_root(double(vx) * vy)));
      correlations.at(j, k) = correlation;
      correlations.at(k, j) = correlation;
    }
    correlations.at(j, j) = 1;
  });
  if (cols >= 1) correlations.at(cols, cols) = 1;
}

}  // namespace

// r for every pair j < k from the centred sums of products. The sums of a variable alone are the
// same for every pair, so they are formed once per variable; every sum of products runs over the
// observations in ascending order. All sums are formed before the first r, so the first failure
// is the one met in the order of the pairs.
void form_correlations(const Matrix& z, Matrix& correlations, Matrix& products,
                       const Dimensions& dims, int threads) {
  ColumnSums columns{std::vector<float>(dims.cols + 1, 0.0f),
                     std::vector<float>(dims.cols + 1, 0.0f)};
  sum_products(z, products, columns, dims.rows, dims.cols, threads);
  const ColumnSums sums = checked_column_sums(std::move(columns), z, dims.rows, dims.cols);
  correlations_from_sums(correlations, sums, products, dims);
}

void print_correlations(const Channels& out, const Matrix& correlations, int cols) {
  out.console.line();
  out.spacer(7);
  out.both("THE FOLLOWING MATRIX HAS BEEN USED IN THE ANALYSIS:");
  out.console.line();
  out.spacer(8);
  for (int j = 1; j <= cols; ++j) {
    for (int k = 1; k <= cols; ++k) out.both_item(correlations.at(j, k), "##.####");
    out.console.end_line();
    out.report.line("         ");
  }
  out.console.line();
  out.spacer(9);
}

void save_correlations(const Channels& out, const Matrix& correlations, int cols,
                       const SavedFile& file) {
  out.console.line();
  out.spacer(9);
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(report_lines::kMatrixFile);
    channel.text(file.name);
    channel.end_line();
  }
  out.console.line();
  out.spacer(9);
  write_matrix(file.channel, correlations, cols, cols);
}

}  // namespace analysis
