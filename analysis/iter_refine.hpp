// The double-precision continuation of a root whose single-precision iteration has stalled.
#pragma once

#include <functional>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/eigenanalysis.hpp"
#include "numeric/matrix.hpp"

namespace analysis {

// How the continuation ended: with a converged root, or with the stop that ends the run
// without results (the product vanished, the change measure stopped falling from the 100th
// iteration on, or the 100 000th iteration came without convergence).
enum class RefineStop { converged, zero_product, stalled, iteration_limit };

struct RefinedRoot {
  RefineStop stop = RefineStop::converged;
  long iterations = 0;        // products formed before the end, the final one on convergence aside
  float eigenvalue = 0;       // the Rayleigh quotient of the converged vector, stored once
  std::vector<float> vector;  // elements 1 to C of the converged vector, its first non-zero one
                              // positive, largest magnitude 1 (element 0 unused)
};

// A's single-precision entries laid out for the continuation's product: the rows in blocks of
// kRefineBlockRows, each block holding its columns one after another (column j of block b at
// [(b * C + j - 1) * kRefineBlockRows]), the last block padded with zero rows. A product then
// streams through each block once, with the block's sums held in registers.
inline constexpr int kRefineBlockRows = 16;

struct BlockedMatrix {
  int cols = 0;
  int blocks = 0;
  std::vector<float> values;
};

BlockedMatrix by_blocks(const numeric::Matrix& a, int cols);

// y(i) = A(i, 1) x(1) + ... + A(i, C) x(C) for i = 1 to C, summed in double for j = 1 to C in
// this order, A's single-precision entries taken as doubles (element 0 of x and y unused). Each
// y(i) is the same sum in the same order however the blocks are shared among threads, and with
// or without the processor's vector registers.
void multiply_in_double(const BlockedMatrix& a, const std::vector<double>& x,
                        std::vector<double>& y, int cols);

// Power iteration on rows and columns 1 to `cols` of `a`, from the trial vector x(1..cols),
// carried on in double: each product is normalised by its element of largest magnitude instead
// of its first, so a small first element no longer magnifies the rounding, and converges when
// the change measure is at most 1e-10.
RefinedRoot refine_root(const numeric::Matrix& a, const float* x, int cols);

// Changes a product y(1..cols) in place before it is normalised (element 0 unused).
using ProductConstraint = std::function<void(std::vector<double>& y)>;

// The same iteration from x(1..cols) in double, each product passed through `constrain` first.
// With `zero_is_root` a product that vanishes means a root of exactly 0 with the vector x:
// converged, eigenvalue 0.
RefinedRoot refine_root_constrained(const numeric::Matrix& a, std::vector<double> x, int cols,
                                    const ProductConstraint& constrain, bool zero_is_root);

// Root k, stalled in single precision, carried on from the trial vector e.trial. On convergence
// its eigenvalue and column k of V are stored, ready for the root completion, and the line
// "ROOT k REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED" goes to the console and then
// the report. False when the continuation stops too, and the run is to end.
bool finish_stalled_root(const Channels& out, const Eigenanalysis& e, float k, int cols);

}  // namespace analysis
