// The correlation matrix of the standardized logs, with its printout and file.
#include "analysis/correlation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// The sums of products of a block of variables j are formed in one pass over the data, so the
// data are read once per block rather than once per variable. The blocks are cut further into
// tiles of variables k, one thread's work each, enough tiles for every thread.
constexpr int kBlock = 32;
constexpr int kNarrowestTile = 16;
constexpr int kWidestTile = 256;
constexpr int kTilesPerThread = 8;

struct ColumnSums {
  std::vector<float> sum, squares;
};

// Each variable's sum and sum of squares, over the observations in ascending order: shared over
// the threads by groups of variables, each summed in a buffer of its own, unchecked; should one
// come out beyond the float range, the plain loop is taken again to fail where it fails.
ColumnSums sum_columns(const Matrix& z, int rows, int cols) {
  constexpr int kGroup = 64;
  ColumnSums s{std::vector<float>(cols + 1, 0.0f), std::vector<float>(cols + 1, 0.0f)};
  numeric::parallel_each(0, (cols + kGroup - 1) / kGroup - 1, [&](int group) {
    const int first = group * kGroup + 1, count = std::min(kGroup, cols - first + 1);
    float sum[kGroup] = {}, squares[kGroup] = {};
    for (int i = 1; i <= rows; ++i) {
      const float* zi = z.row(i) + first;
      for (int k = 0; k < count; ++k) {
        sum[k] = static_cast<float>(double(zi[k]) + sum[k]);
        squares[k] = static_cast<float>(double(zi[k]) * zi[k] + squares[k]);
      }
    }
    std::copy(sum, sum + count, s.sum.begin() + first);
    std::copy(squares, squares + count, s.squares.begin() + first);
  });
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

// Variables j = first..last (a block) by k = first_k..last_k (k > j as well).
struct Tile {
  int first, last, first_k, last_k;
};

std::vector<Tile> cut_tiles(int cols, int width) {
  std::vector<Tile> tiles;
  for (int first = 1; first <= cols - 1; first += kBlock) {
    const int last = std::min(first + kBlock - 1, cols - 1);
    for (int k = first + 1; k <= cols; k += width)
      tiles.push_back({first, last, k, std::min(k + width - 1, cols)});
  }
  return tiles;
}

// The widest tiles that still give every thread several to take.
std::vector<Tile> tiles_for_threads(int cols, int threads) {
  const std::size_t wanted =
      static_cast<std::size_t>(kTilesPerThread) * static_cast<std::size_t>(std::max(threads, 1));
  int width = kWidestTile;
  std::vector<Tile> tiles = cut_tiles(cols, width);
  while (tiles.size() < wanted && width > kNarrowestTile) tiles = cut_tiles(cols, width /= 2);
  return tiles;
}

int round_up(int n, int to) {
  return (n + to - 1) / to * to;
}

// Row j of `products`, columns of the tile above j: the sums of z(i, j) z(i, k) over the
// observations in ascending order. They are formed in a buffer of the tile's own, padded with
// zeros to whole register blocks, from runs of observations widened to double once (the tile's
// variables j, then its variables k, on one row of the run), and copied in at the end, so that
// no two threads write to one cache line while they sum.
void sum_products(const Matrix& z, Matrix& products, int rows, const Tile& t) {
  constexpr int kRun = 64;
  const int width = t.last_k - t.first_k + 1, height = t.last - t.first + 1;
  const int k_count = round_up(width, numeric::kTileK), j_count = round_up(height, numeric::kTileJ);
  const int stride = j_count + k_count;
  std::vector<float> tile(static_cast<std::size_t>(j_count) * k_count, 0.0f);
  std::vector<double> run_values(static_cast<std::size_t>(kRun) * stride, 0.0);
  for (int first = 1; first <= rows; first += kRun) {
    const int run = std::min(kRun, rows - first + 1);
    for (int c = 0; c < run; ++c) {
      const float* zi = z.row(first + c);
      double* row = run_values.data() + std::ptrdiff_t{c} * stride;
      std::copy(zi + t.first, zi + t.last + 1, row);
      std::copy(zi + t.first_k, zi + t.last_k + 1, row + j_count);
    }
    numeric::add_product_tile(tile.data(), run_values.data(), j_count, run_values.data() + j_count,
                              k_count, run, stride);
  }
  for (int j = t.first; j <= t.last; ++j) {
    const int from = std::max(j + 1, t.first_k);
    const float* sums = tile.data() + static_cast<std::size_t>(j - t.first) * k_count;
    if (from <= t.last_k)
      std::copy(sums + (from - t.first_k), sums + width, products.row(j) + from);
  }
}

// The tiles in the order the threads take them: a loop starts on the calling thread alone, the
// others joining once it has run a while, so the smallest tile comes first; then the largest
// down, so that the threads finish together.
std::vector<Tile> in_order_of_work(std::vector<Tile> tiles) {
  const auto work = [](const Tile& t) {
    return std::int64_t{t.last - t.first + 1} * (t.last_k - t.first_k + 1);
  };
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](const Tile& a, const Tile& b) { return work(a) > work(b); });
  if (!tiles.empty()) std::rotate(tiles.rbegin(), tiles.rbegin() + 1, tiles.rend());
  return tiles;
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
  const ColumnSums sums = sum_columns(z, dims.rows, dims.cols);
  const std::vector<Tile> tiles = in_order_of_work(tiles_for_threads(dims.cols, threads));
  numeric::parallel_each(0, static_cast<int>(tiles.size()) - 1,
                         [&](int t) { sum_products(z, products, dims.rows, tiles[t]); });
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
