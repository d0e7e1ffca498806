// The counts of a run, and its storage, checked against the memory available before any of it
// is taken.
#include "analysis/run.hpp"

#include <algorithm>
#include <cstddef>

namespace analysis {

// The counting loops run from 1 to R and 1 to C, each limit taken once.
Dimensions dimensions_of(float typed_rows, float typed_cols) {
  return {typed_rows, typed_cols, numeric::loop_count(typed_rows), numeric::loop_count(typed_cols)};
}

// The roots are sought while the last one found is below K: up to K rounded up, root 1 at least.
// The pages end at component K when K is one of 1 to C; otherwise all C are shown, each with its
// pause.
ComponentCount component_count_of(float typed, const Dimensions& dims) {
  const int whole = numeric::loop_count(typed);
  ComponentCount k;
  k.typed = typed;
  k.roots = typed > static_cast<float>(whole) ? whole + 1 : std::max(whole, 1);
  k.ends_at_k = whole >= 1 && whole <= dims.cols && static_cast<float>(whole) == typed;
  k.pages = k.ends_at_k ? whole : dims.cols;
  k.all = typed >= dims.typed_cols;
  return k;
}

Storage allocate_storage(const Dimensions& dims, SizeRemoval size_removal) {
  const float r = dims.typed_rows;
  const float c = dims.typed_cols;
  const bool projecting = size_removal == SizeRemoval::projection;
  const std::size_t square = numeric::matrix_bytes(c, c);
  const std::size_t rows_by_cols = numeric::matrix_bytes(r, c);
  const std::size_t vector = numeric::matrix_bytes(0, c);
  numeric::require_memory(2 * rows_by_cols + (projecting ? 4 : 2) * square + 8 * vector);

  Storage s;
  s.data = Matrix(r, c);
  s.work = Matrix(r, c);
  s.vectors = Matrix(c, c);
  s.scratch = Matrix(c, c);
  if (projecting) {
    s.projection = Matrix(c, c);
    s.product = Matrix(c, c);
  }
  for (Vector* v : {&s.trial, &s.image, &s.raw_mean, &s.raw_sd, &s.eigenvalues, &s.root_values,
                    &s.percent, &s.cumulative}) {
    *v = Vector(c);
  }
  return s;
}

}  // namespace analysis
