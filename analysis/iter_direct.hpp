// Roots that no power iteration separates: the roots left, found at once from one symmetric
// eigendecomposition in double on the complement of the earlier roots.
#pragma once

#include <vector>

#include "analysis/channels.hpp"
#include "analysis/eigenanalysis.hpp"
#include "analysis/iter_orthogonal.hpp"
#include "analysis/root_notes.hpp"
#include "numeric/matrix.hpp"

namespace analysis {

struct DirectRoots {
  bool found = false;                       // false: too few directions left, or the solver failed
  std::vector<float> eigenvalues;           // the roots in order of decreasing magnitude
  std::vector<std::vector<float>> vectors;  // elements 1 to C (0 unused), first non-zero positive
};

// An orthonormal basis of the directions orthogonal to `earlier`: the unit vectors e(1), e(2), ...
// in turn, each orthogonalised against the earlier roots and then the basis vectors kept so far
// (the whole pass twice), kept when at least 1e-3 of its length is left, scaled to unit length,
// until it holds C - m vectors.
RootBasis complement_basis(const RootBasis& earlier, int cols);

// The `count` roots of rows and columns 1 to `cols` of `a` (as stored, not quite symmetric) of
// largest magnitude on the complement of `earlier`: M = Q'AQ in double, its eigenpairs from the
// solver (which reads M's lower triangle), mapped back as Q times each eigenvector.
DirectRoots find_roots_directly(const numeric::Matrix& a, const RootBasis& earlier, int count,
                                int cols);

// Roots k to the plan's last, where the iteration of root k does not converge: their eigenvalues
// and columns of V stored, ready for each one's completion, after the line "ROOTS k TO L FOUND
// DIRECTLY: THE ITERATION DOES NOT CONVERGE" on the console and then the report, each noted
// `direct` in notes[root - 1]. False, with nothing stored or shown, when they cannot be found so.
bool store_direct_roots(const Channels& out, const Eigenanalysis& e, const IterationPlan& plan,
                        float k, std::vector<RootNotes>& notes);

// A less V(., j) V(., j)' E(j) for each direct root j from k to the plan's last in turn, every
// column already of unit length: the deflations of the one-root-at-a-time completion, each
// element taking the roots' terms in their order, the rows shared over the threads in one loop.
void deflate_by_direct_roots(const Eigenanalysis& e, const IterationPlan& plan, float k);

}  // namespace analysis
