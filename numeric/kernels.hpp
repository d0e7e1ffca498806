// The inner loops of the matrix products: y(j) = a × x(j) + y(j), each sum evaluated in double
// and stored as a float, for j = first..last, and the correlation sums' tiles built on it; and the
// search of a row of data for values to raise.
#pragma once

#include <cstddef>

namespace numeric {

// Every running sum of the correlation matrix, the projection, the iteration's products, the
// loadings, the scores and the size-free data advances through this loop, one term at a time
// for a whole row of sums. Each y(j) gets exactly the rounding of the plain scalar loop; the
// wider vector units merely do several j at once.
void add_scaled(float* y, const float* x, double a, int first, int last);

// The same loop with x already widened to double, for a row that many products share: the same
// sums, one conversion fewer for each term.
void add_scaled(float* y, const double* x, double a, int first, int last);

// Whether any of `count` values is not above `floor` (a NaN is not).
bool any_not_above(const float* values, std::size_t count, float floor);

// The sums of products of a tile of the correlation matrix over a run of observations, held in
// registers a small block at a time: for c = 0..rows-1 in turn, sums[j * k_count + k] =
// zj[c * stride + j] zk[c * stride + k] + sums[j * k_count + k], each evaluated in double and
// stored as a float, for j < j_count and k < k_count. zj and zk point into the same rows of
// float values widened to double (so that every product is exact), `stride` apart. j_count must be
// a multiple of kTileJ and k_count of kTileK (the rows padded with zeros beyond the last variable).
// The same bits as add_scaled term by term.
inline constexpr int kTileJ = 4;
inline constexpr int kTileK = 8;
void add_product_tile(float* sums, const double* zj, int j_count, const double* zk, int k_count,
                      int rows, int stride);

// The same for a tile whose variables j and k are the same `count` variables (zj = zk = z, a
// multiple of both kTileJ and kTileK): the sums with k >= j, as add_product_tile forms them.
// Blocks of sums whose every k is below every j are skipped and left as they are; the other sums
// with k < j are formed as well.
void add_product_tile_from_diagonal(float* sums, const double* z, int count, int rows, int stride);

}  // namespace numeric
