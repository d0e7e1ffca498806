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

// The sums of products are formed a tile at a time: a block of variables j by a run of variables
// k, one thread's work on each panel of observations, enough tiles for every thread.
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

// The observations a pass of the tiles takes: their values widened to double once, row by row
// with variable k at place k, zeros around them so that every tile reads whole register blocks.
// Every tile reads the panel while it stays in the shared cache; the next panel is widened
// meanwhile, in the same loop, into the other buffer.
constexpr int kPanelRows = 1024;

int round_up(int n, int to) {
  return (n + to - 1) / to * to;
}

void widen_row(const Matrix& z, int i, int cols, double* panel_row) {
  const float* zi = z.row(i);
  for (int k = 1; k <= cols; ++k) panel_row[k] = zi[k];
}

// The rows of `products` above the diagonal: for each pair j < k the sum of z(i, j) z(i, k) over
// the observations in ascending order. Each tile's sums are formed in a buffer of its own, padded
// to whole register blocks, and carried from panel to panel; they are copied in at the end, so
// that no two threads write to one cache line while they sum.
void sum_products(const Matrix& z, Matrix& products, int rows, int cols,
                  const std::vector<Tile>& tiles) {
  const int stride = round_up(cols + 1 + numeric::kTileK, numeric::kTileK);
  const auto panel_size = static_cast<std::size_t>(kPanelRows) * static_cast<std::size_t>(stride);
  std::vector<double> panels[2] = {std::vector<double>(panel_size, 0.0),
                                   std::vector<double>(panel_size, 0.0)};
  struct Sums {
    int j_count, k_count;
    std::vector<float> values;
  };
  std::vector<Sums> sums;
  sums.reserve(tiles.size());
  for (const Tile& t : tiles) {
    const int j_count = round_up(t.last - t.first + 1, numeric::kTileJ);
    const int k_count = round_up(t.last_k - t.first_k + 1, numeric::kTileK);
    sums.push_back({j_count, k_count, std::vector<float>(std::size_t(j_count) * k_count, 0.0f)});
  }
  // The loop over a panel starts on the calling thread alone, the others joining once it has
  // run a while: it begins with a first share of the next panel's widening, a short step; the
  // tiles follow, the largest first, and the rest of the widening, in short steps, ends it, so
  // that the threads finish together.
  std::vector<std::int64_t> by_size(tiles.size());
  for (std::size_t n = 0; n < by_size.size(); ++n) by_size[n] = static_cast<std::int64_t>(n);
  std::stable_sort(by_size.begin(), by_size.end(), [&](std::int64_t a, std::int64_t b) {
    return std::size_t(sums[a].j_count) * sums[a].k_count >
           std::size_t(sums[b].j_count) * sums[b].k_count;
  });
  constexpr int kFirstWidening = 256;
  constexpr int kWideningSteps = 16;
  const auto tile_count = static_cast<std::int64_t>(tiles.size());
  const int panel_count = (rows + kPanelRows - 1) / kPanelRows;
  for (int i = 1; i <= std::min(rows, kPanelRows); ++i)
    widen_row(z, i, cols, panels[0].data() + std::ptrdiff_t{i - 1} * stride);
  for (int p = 0; p < panel_count; ++p) {
    const int first = p * kPanelRows + 1;
    const int run = std::min(kPanelRows, rows - first + 1);
    const double* panel = panels[p % 2].data();
    double* next = panels[(p + 1) % 2].data();
    const int next_run = std::max(0, std::min(kPanelRows, rows - first - kPanelRows + 1));
    const int head = std::min(next_run, kFirstWidening);
    // Rows from..to-1 of the next panel.
    const auto widen = [&](int from, int to) {
      for (int c = from; c < to; ++c)
        widen_row(z, first + kPanelRows + c, cols, next + std::ptrdiff_t{c} * stride);
    };
    numeric::parallel_for(0, 1 + tile_count + kWideningSteps, [&](std::int64_t n) {
      if (n == 0) {
        widen(0, head);
      } else if (n <= tile_count) {
        const std::int64_t at = by_size[static_cast<std::size_t>(n - 1)];
        const Tile& t = tiles[at];
        Sums& s = sums[at];
        numeric::add_product_tile(s.values.data(), panel + t.first, s.j_count, panel + t.first_k,
                                  s.k_count, run, stride);
      } else {
        const auto step = static_cast<int>(n - 1 - tile_count);
        const int rest = next_run - head;
        widen(head + rest * step / kWideningSteps, head + rest * (step + 1) / kWideningSteps);
      }
    });
  }
  for (std::size_t n = 0; n < tiles.size(); ++n) {
    const Tile& t = tiles[n];
    for (int j = t.first; j <= t.last; ++j) {
      const int from = std::max(j + 1, t.first_k);
      const float* row = sums[n].values.data() + std::size_t(j - t.first) * sums[n].k_count;
      if (from <= t.last_k)
        std::copy(row + (from - t.first_k), row + (t.last_k - t.first_k + 1),
                  products.row(j) + from);
    }
  }
}

// r(j, k) and r(k, j) from the sums, pair by pair in ascending j and k, and the unit diagonal;
// the divisor is R as typed.
void correlations_from_sums(Matrix& correlations, const ColumnSums& s, const Matrix& products,
                            const Dimensions& dims) {
  const double r = dims.typed_rows;
  const int cols = dims.cols;
  for (int j = 1; j <= cols - 1; ++j) {
    const float* pj = products.row(j);
    for (int k = j + 1; k <= cols; ++k) {
      if (!std::isfinite(pj[k])) numeric::fatal(numeric::msg::overflow);
      const float vx = store(s.squares[j] - divide(double(s.sum[j]) * s.sum[j], r));
      const float vy = store(s.squares[k] - divide(double(s.sum[k]) * s.sum[k], r));
      const float cxy = store(pj[k] - divide(double(s.sum[j]) * s.sum[k], r));
      const float correlation = store(divide(cxy, numeric::square_root(double(vx) * vy)));
      correlations(static_cast<float>(j), static_cast<float>(k)) = correlation;
      correlations(static_cast<float>(k), static_cast<float>(j)) = correlation;
    }
    correlations(static_cast<float>(j), static_cast<float>(j)) = 1;
    numeric::check_break();
  }
  correlations(dims.typed_cols, dims.typed_cols) = 1;
}

}  // namespace

// r for every pair j < k from the centred sums of products. The sums of a variable alone are the
// same for every pair, so they are formed once per variable; every sum of products runs over the
// observations in ascending order. All sums are formed before the first r, so the first failure
// is the one met in the order of the pairs.
void form_correlations(const Matrix& z, Matrix& correlations, Matrix& products,
                       const Dimensions& dims, int threads) {
  const ColumnSums sums = sum_columns(z, dims.rows, dims.cols);
  sum_products(z, products, dims.rows, dims.cols, tiles_for_threads(dims.cols, threads));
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
