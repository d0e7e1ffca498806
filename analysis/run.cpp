// The storage of an analysis run, checked against the memory available before any of it is taken.
#include "analysis/run.hpp"

#include <cstddef>

namespace analysis {

void size_storage(Run& run) {
  const bool projecting = run.size_removal == SizeRemoval::projection;
  const std::size_t square = numeric::matrix_bytes(run.C, run.C);
  const std::size_t rows_by_cols = numeric::matrix_bytes(run.R, run.C);
  const std::size_t vector = numeric::matrix_bytes(0, run.C);
  numeric::require_memory(2 * rows_by_cols + (projecting ? 4 : 2) * square + 8 * vector);

  run.data = Matrix(run.R, run.C);
  run.work = Matrix(run.R, run.C);
  run.vectors = Matrix(run.C, run.C);
  run.scratch = Matrix(run.C, run.C);
  if (projecting) {
    run.projection = Matrix(run.C, run.C);
    run.product = Matrix(run.C, run.C);
  }
  for (Vector* v : {&run.trial, &run.image, &run.raw_mean, &run.raw_sd, &run.eigenvalues,
                    &run.root_values, &run.percent, &run.cumulative}) {
    *v = Vector(run.C);
  }
}

}  // namespace analysis
