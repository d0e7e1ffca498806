// The isometric size component, and the projection that removes its direction.
#include "analysis/size_component.hpp"

#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

using numeric::store;

void set_size_component(const Matrix& a, Matrix& vectors, Vector& eigenvalues, Matrix& b, Vector& y,
                        const Dimensions& dims) {
  const int cols = dims.cols;
  float size_eigenvalue = 0;
  if (cols >= 1) {
    const double weight = numeric::divide(1, numeric::square_root(dims.typed_cols));  // 1/√C
    for (int i = 1; i <= cols; ++i) vectors.at(i, 1) = store(weight);
    for (int i = 1; i <= cols; ++i) {
      for (int j = 1; j <= cols; ++j) b.at(i, j) = store(weight * a.at(i, j));
      numeric::check_break();
    }
    for (int i = 1; i <= cols; ++i) {
      y.at(i) = 0;
      for (int j = 1; j <= cols; ++j) y.at(i) = store(double(b.at(j, i)) + y.at(i));
      numeric::check_break();
    }
    for (int i = 1; i <= cols; ++i) size_eigenvalue = store(weight * y.at(i) + size_eigenvalue);
  }
  eigenvalues(1) = size_eigenvalue;
}

void project_out_size(Matrix& a, Matrix& q, Matrix& w, const Dimensions& dims) {
  const int cols = dims.cols;
  q.fill(0);
  w.fill(0);
  for (int i = 1; i <= cols; ++i) q.at(i, i) = 1;
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j)
      q.at(i, j) = store(q.at(i, j) - numeric::divide(1, dims.typed_cols));
    numeric::check_break();
  }
  // W = RQ, then A = QW; every sum runs over m in ascending order, for all j of a row at once,
  // a row to a thread.
  numeric::parallel_each(1, cols, [&](int i) {
    float* wi = w.row(i);
    for (int m = 1; m <= cols; ++m) numeric::add_scaled(wi, q.row(m), a.at(i, m), 1, cols);
  });
  a.fill(0);
  numeric::parallel_each(1, cols, [&](int i) {
    float* ai = a.row(i);
    for (int m = 1; m <= cols; ++m) numeric::add_scaled(ai, w.row(m), q.at(i, m), 1, cols);
    for (int j = 1; j <= cols; ++j) store(ai[j]);  // a sum that overflowed is "Overflow"
  });
}

}  // namespace analysis
