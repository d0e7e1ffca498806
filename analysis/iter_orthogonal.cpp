// A root that repeats an earlier one. When the data hold fewer independent directions than
// variables, the roots left at the end are at the level of rounding, the deflation leaves residues
// of earlier roots larger than they are, and the iteration converges to a copy of an earlier
// eigenvector. Such a root is found again with the earlier roots kept out of every product.
#include "analysis/iter_orthogonal.hpp"

#include <cmath>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"

namespace analysis {

namespace {

// Compared with the length left from a vector that had length 1, so it is a fraction; exactly 1e-3
// still counts as long enough.
constexpr double kShortStart = 1e-3;

double length(const DoubleVector& z, int cols) {
  return std::sqrt(dot_in_order(z, z, cols));
}

DoubleVector as_doubles(const float* vector, int cols) {
  DoubleVector z(static_cast<std::size_t>(cols) + 1);
  for (int i = 1; i <= cols; ++i) z[i] = vector[i];
  return z;
}

DoubleVector unit_vector(int j, int cols) {
  DoubleVector e(static_cast<std::size_t>(cols) + 1);
  e[j] = 1;
  return e;
}

void show_found_again(const Channels& out, float k) {
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(report_lines::kRoot);
    channel.number(k);
    channel.line(report_lines::kFoundAgain);
  }
}

}  // namespace

// When `last` is below `first` the basis comes back empty; orthogonalising against it then changes
// nothing, and the largest cosine over it is 0.
RootBasis basis_of_columns(const numeric::Matrix& v, int first, int last, int cols) {
  RootBasis basis;
  for (int l = first; l <= last; ++l) {
    DoubleVector column(static_cast<std::size_t>(cols) + 1);
    for (int i = 1; i <= cols; ++i) column[i] = v.at(i, l);
    basis.push_back(std::move(column));
  }
  return basis;
}

RootBasis earlier_roots(const Matrix& vectors, const IterationPlan& plan, float k) {
  // With k = 4 this gives columns 1 to 3, or 2 to 3 when root one was deflated. With k = 2 and
  // root one deflated, the range 2 to 1 is empty, so root 2 has nothing to repeat.
  const int first = plan.deflate_root_one ? 2 : 1;
  const int last = vectors.checked_col(k) - 1;
  return basis_of_columns(vectors, first, last, plan.cols);
}

double dot_in_order(const DoubleVector& u, const DoubleVector& w, int cols) {
  double sum = 0;
  for (int i = 1; i <= cols; ++i) sum += u[i] * w[i];
  return sum;
}

// Removes the whole component only if b has unit length, since nothing here divides by b . b. The
// dot product is complete before z changes, so each element uses the same multiple.
void subtract_along(DoubleVector& z, const DoubleVector& b, int cols) {
  const double along = dot_in_order(z, b, cols);
  for (int i = 1; i <= cols; ++i) z[i] -= along * b[i];
}

void orthogonalise(DoubleVector& z, const RootBasis& basis, int cols) {
  // When z lies almost wholly along the basis, the first pass cancels nearly all of it and the
  // rounding left behind is large relative to the remainder; the second pass removes that.
  for (int pass = 0; pass < 2; ++pass) {
    for (const DoubleVector& b : basis) subtract_along(z, b, cols);
  }
}

double largest_cosine(const float* vector, const RootBasis& basis, int cols) {
  DoubleVector w = as_doubles(vector, cols);
  const double norm = length(w, cols);
  for (int i = 1; i <= cols; ++i) w[i] /= norm;
  double largest = 0;
  for (const DoubleVector& b : basis)
    largest = std::fmax(largest, std::fabs(dot_in_order(w, b, cols)));
  return largest;
}

DoubleVector orthogonal_start(const float* vector, const RootBasis& basis, int cols) {
  DoubleVector w = as_doubles(vector, cols);
  const double norm = length(w, cols);
  for (int i = 1; i <= cols; ++i) w[i] /= norm;
  orthogonalise(w, basis, cols);
  // The vector returned is not scaled back to unit length, as the iteration normalises each
  // product itself.
  if (length(w, cols) >= kShortStart) return w;
  DoubleVector best;
  // Below any real length, so the first unit vector is always taken and `best` is filled when
  // there is at least one column. For a basis holding only (1, 0, 0) the lengths are 0, 1, 1 and
  // the second is kept.
  double best_length = -1;
  for (int j = 1; j <= cols; ++j) {
    DoubleVector e = unit_vector(j, cols);
    orthogonalise(e, basis, cols);
    const double e_length = length(e, cols);
    if (e_length > best_length) {
      best_length = e_length;
      best = std::move(e);
    }
  }
  return best;
}

RefinedRoot find_root_again(const numeric::Matrix& a, const float* vector, const RootBasis& basis,
                            int cols) {
  // Constraining the start alone would not do: each multiplication by `a` can bring back
  // rounding-sized parts of the earlier roots, which would grow again. The final `true` turns a
  // vanished product into a root of 0 instead of a stop.
  return refine_root_constrained(
      a, orthogonal_start(vector, basis, cols), cols,
      [&](DoubleVector& y) { orthogonalise(y, basis, cols); }, true);
}

RepeatCheck check_repeated_root(const Channels& out, const Eigenanalysis& e,
                                const IterationPlan& plan, float k) {
  const int cols = plan.cols;
  // Root 1 has no predecessor; the negated form also sends a NaN k this way.
  if (!(k >= 2)) return RepeatCheck::distinct;
  const RootBasis basis = earlier_roots(e.vectors, plan, k);
  const int col = e.vectors.checked_col(k);
  std::vector<float> vector(static_cast<std::size_t>(cols) + 1);
  for (int i = 1; i <= cols; ++i) vector[i] = e.vectors.at(i, col);
  if (largest_cosine(vector.data(), basis, cols) <= kRepeatCosine) return RepeatCheck::distinct;

  const RefinedRoot root = find_root_again(e.a, vector.data(), basis, cols);
  // Nothing has been stored yet, so the eigenvalue and column k stay as the first iteration left
  // them.
  if (root.stop != RefineStop::converged) return RepeatCheck::stopped;
  e.eigenvalues(k) = root.eigenvalue;
  for (int i = 1; i <= cols; ++i) e.vectors.at(i, col) = root.vector[i];
  show_found_again(out, k);
  return RepeatCheck::found_again;
}

}  // namespace analysis
