// The isometric size component, and the projection that removes its direction.
#include "analysis/size_component.hpp"

#include "analysis/row_products.hpp"
#include "numeric/arith.hpp"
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
  // W = AQ, then A = QW: every sum runs over m in ascending order and is stored after every term,
  // in register tiles, blocks of rows shared over the threads.
  accumulate_products(a, 1, cols, q, w, cols, 1, cols);
  a.fill(0);
  accumulate_products(q, 1, cols, w, a, cols, 1, cols);
  numeric::parallel_each(1, cols, [&](int i) {
    const float* ai = a.row(i);
    for (int j = 1; j <= cols; ++j) store(ai[j]);  // a sum that overflowed is "Overflow"
  });
}

}  // namespace analysis
