// A root that repeats an earlier one: the check after a root converges, and the root found again
// in double precision, orthogonal to the earlier roots.
#pragma once

#include <vector>

#include "analysis/channels.hpp"
#include "analysis/eigenanalysis.hpp"
#include "analysis/iter_refine.hpp"
#include "numeric/matrix.hpp"

namespace analysis {

// Vectors of C doubles, element 0 unused, as the iteration keeps them.
using DoubleVector = std::vector<double>;
// The earlier roots' eigenvectors (of unit length), in increasing order of root.
using RootBasis = std::vector<DoubleVector>;

// Columns `first` to `last` of `v`, rows 1 to `cols`, as doubles.
RootBasis basis_of_columns(const numeric::Matrix& v, int first, int last, int cols);

// The roots that a new root must not repeat: 1 to k - 1 when size was projected out (every
// component is orthogonal to the size vector), 2 to k - 1 when it was deflated (the components
// after size are orthogonal to each other but not to it).
RootBasis earlier_roots(const numeric::Matrix& vectors, const IterationPlan& plan, float k);

// u . w summed in double over i = 1 to C in index order.
double dot_in_order(const DoubleVector& u, const DoubleVector& w, int cols);

// z less (z . b) b, the dot product summed in index order.
void subtract_along(DoubleVector& z, const DoubleVector& b, int cols);

// z less (z . b) b for each b of `basis` in order, z updated after each, and then the same pass
// once more; every dot product summed in double in index order.
void orthogonalise(DoubleVector& z, const RootBasis& basis, int cols);

// The largest |w . b| over `basis`, w being vector(1..cols) scaled to unit length.
double largest_cosine(const float* vector, const RootBasis& basis, int cols);

// A converged root whose largest cosine with the earlier roots is above this repeats them in
// part; a root of some size has a cosine of 1e-5 or less.
inline constexpr double kRepeatCosine = 1e-4;

// Where the search starts: w orthogonalised; when that leaves less than 1e-3 of length, the
// unit vector whose orthogonalised length is the largest (the first on a tie), orthogonalised.
DoubleVector orthogonal_start(const float* vector, const RootBasis& basis, int cols);

// The root found again from the converged vector(1..cols): the double-precision iteration with
// every product orthogonalised to `basis` before it is normalised; a product that vanishes
// means the root is exactly 0.
RefinedRoot find_root_again(const numeric::Matrix& a, const float* vector, const RootBasis& basis,
                            int cols);

enum class RepeatCheck { distinct, found_again, stopped };

// Root k has converged into column k of V with its eigenvalue: when it repeats an earlier root,
// it is found again, stored in their place, and the line "ROOT k FOUND AGAIN ORTHOGONAL TO THE
// EARLIER ROOTS" goes to the console and then the report. `stopped` when the finding again ends
// in the non-convergence stop.
RepeatCheck check_repeated_root(const Channels& out, const Eigenanalysis& e,
                                const IterationPlan& plan, float k);

}  // namespace analysis
