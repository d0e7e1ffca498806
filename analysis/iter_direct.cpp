// Roots found at once. With many variables the roots after the real ones form a bulk of nearly
// equal values that no power iteration separates; they are found together from the working
// matrix restricted to the directions orthogonal to the roots found so far.
#include "analysis/iter_direct.hpp"

// The eigenproblem runs on one thread, so that the roots are the same bits for any thread count.
#define EIGEN_DONT_PARALLELIZE
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "analysis/channels.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/parallel.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

constexpr double kShortDirection = 1e-3;

// The eigenvalue indices of the solver, largest magnitude first, the solver's lower index first
// on a tie.
std::vector<int> by_decreasing_magnitude(const Eigen::VectorXd& values) {
  std::vector<int> order(static_cast<std::size_t>(values.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int i, int j) { return std::fabs(values[i]) > std::fabs(values[j]); });
  return order;
}

// Q times the eigenvector, rounded to single precision, its first non-zero element (in double)
// positive; an exact zero is +0.
std::vector<float> mapped_back(const Eigen::MatrixXd& q, const Eigen::VectorXd& eigenvector) {
  const Eigen::VectorXd x = q * eigenvector;
  const auto cols = static_cast<int>(x.size());
  int first = 0;
  while (first + 1 < cols && x[first] == 0) ++first;
  const bool negate = x[first] < 0;
  std::vector<float> vector(static_cast<std::size_t>(cols) + 1, 0.0f);
  for (int i = 0; i < cols; ++i) {
    const auto element = static_cast<float>(negate ? -x[i] : x[i]);
    vector[static_cast<std::size_t>(i) + 1] = element == 0 ? 0.0f : element;
  }
  return vector;
}

// z1 and z2 each less its part along b: the two dot products summed together, each in index
// order, so that the two chains of additions overlap.
void subtract_along_both(DoubleVector& z1, DoubleVector& z2, const DoubleVector& b, int cols) {
  double along1 = 0, along2 = 0;
  for (int i = 1; i <= cols; ++i) {
    along1 += z1[i] * b[i];
    along2 += z2[i] * b[i];
  }
  for (int i = 1; i <= cols; ++i) {
    z1[i] -= along1 * b[i];
    z2[i] -= along2 * b[i];
  }
}

// Products in blocks of this many columns, one block a task: a fixed width, so that every
// element is summed the same way on any thread count.
constexpr Eigen::Index kProductColumns = 32;

// The columns of a * b, block by block on the threads.
Eigen::MatrixXd product_by_column_blocks(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  Eigen::MatrixXd product(a.rows(), b.cols());
  const Eigen::Index blocks = (b.cols() + kProductColumns - 1) / kProductColumns;
  numeric::parallel_for(0, blocks, [&](std::int64_t block) {
    const Eigen::Index first = block * kProductColumns;
    const Eigen::Index width = std::min(kProductColumns, b.cols() - first);
    product.middleCols(first, width).noalias() = a * b.middleCols(first, width);
  });
  return product;
}

// M = Q'(A Q), A as stored.
Eigen::MatrixXd projected(const Eigen::MatrixXd& a, const Eigen::MatrixXd& q) {
  const Eigen::MatrixXd aq = product_by_column_blocks(a, q);
  return product_by_column_blocks(q.transpose(), aq);
}

void show_found_directly(const Channels& out, float k, float last) {
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(report_lines::kRoots);
    channel.number(k);
    channel.text(report_lines::kRootsTo);
    channel.number(last);
    channel.line(report_lines::kFoundDirectly);
  }
}

}  // namespace

RootBasis complement_basis(const RootBasis& earlier, int cols) {
  const std::size_t wanted =
      static_cast<std::size_t>(cols) - std::min(earlier.size(), std::size_t(cols));
  RootBasis basis;
  // e(j)'s second pass and e(j + 1)'s first run together over the earlier roots and the basis
  // as it stands, each vector's steps in their own order; e(j + 1)'s pass then ends with e(j)'s
  // direction when that is kept.
  auto unit = [cols](int j) {
    DoubleVector e(static_cast<std::size_t>(cols) + 1);
    e[static_cast<std::size_t>(j)] = 1;
    return e;
  };
  DoubleVector current = unit(1);
  for (const DoubleVector& b : earlier) subtract_along(current, b, cols);
  for (int j = 1; j <= cols && basis.size() < wanted; ++j) {
    const bool ahead = j < cols;
    DoubleVector next = ahead ? unit(j + 1) : DoubleVector{};
    for (const RootBasis* set : std::initializer_list<const RootBasis*>{&earlier, &basis}) {
      for (const DoubleVector& b : *set) {
        if (ahead) {
          subtract_along_both(current, next, b, cols);
        } else {
          subtract_along(current, b, cols);
        }
      }
    }
    const double length = std::sqrt(dot_in_order(current, current, cols));
    if (length >= kShortDirection) {
      for (int i = 1; i <= cols; ++i) current[i] /= length;
      basis.push_back(std::move(current));
      if (ahead) subtract_along(next, basis.back(), cols);
    }
    current = std::move(next);
    numeric::check_break();
  }
  return basis;
}

DirectRoots find_roots_directly(const numeric::Matrix& a, const RootBasis& earlier, int count,
                                int cols) {
  a.require_rows(cols);
  a.require_cols(cols);
  DirectRoots roots;
  const RootBasis basis = complement_basis(earlier, cols);
  const auto n = static_cast<Eigen::Index>(basis.size());
  if (count < 1 || n < count) return roots;

  Eigen::MatrixXd q(cols, n);
  for (Eigen::Index j = 0; j < n; ++j) {
    for (int i = 1; i <= cols; ++i) q(i - 1, j) = basis[static_cast<std::size_t>(j)][i];
  }
  Eigen::MatrixXd stored(cols, cols);
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j) stored(i - 1, j - 1) = a.at(i, j);
  }
  const Eigen::MatrixXd m = projected(stored, q);
  numeric::check_break();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(m);
  if (solver.info() != Eigen::Success) return roots;

  const std::vector<int> order = by_decreasing_magnitude(solver.eigenvalues());
  roots.eigenvalues.resize(static_cast<std::size_t>(count));
  roots.vectors.resize(static_cast<std::size_t>(count));
  numeric::parallel_for(0, count, [&](std::int64_t root) {
    const auto r = static_cast<std::size_t>(root);
    const int index = order[r];
    roots.eigenvalues[r] = numeric::store(solver.eigenvalues()[index]);
    roots.vectors[r] = mapped_back(q, solver.eigenvectors().col(index));
  });
  roots.found = true;
  return roots;
}

bool store_direct_roots(const Channels& out, const Eigenanalysis& e, const IterationPlan& plan,
                        float k, std::vector<RootNotes>& notes) {
  const float last = static_cast<float>(plan.roots);
  const int first_col = e.vectors.checked_col(k);
  const int last_col = e.vectors.checked_col(last);
  const DirectRoots roots = find_roots_directly(e.a, earlier_roots(e.vectors, plan, k),
                                                last_col - first_col + 1, plan.cols);
  if (!roots.found) return false;
  show_found_directly(out, k, last);
  for (int col = first_col; col <= last_col; ++col) {
    const auto r = static_cast<std::size_t>(col - first_col);
    e.eigenvalues.at(col) = roots.eigenvalues[r];
    for (int i = 1; i <= plan.cols; ++i) e.vectors.at(i, col) = roots.vectors[r][i];
    if (static_cast<std::size_t>(col) <= notes.size())
      notes[static_cast<std::size_t>(col) - 1].direct = true;
  }
  return true;
}

void deflate_by_direct_roots(const Eigenanalysis& e, const IterationPlan& plan, float k) {
  const int cols = plan.cols;
  const int first_col = e.vectors.checked_col(k);
  const int last_col = e.vectors.checked_col(static_cast<float>(plan.roots));
  if (cols < 1 || last_col < first_col) return;
  const auto count = static_cast<std::size_t>(last_col - first_col + 1);
  const auto stride = static_cast<std::size_t>(cols) + 1;
  // The roots' vectors side by side, element 0 unused, and their eigenvalues.
  std::vector<float> columns(count * stride);
  std::vector<double> eigenvalues(count);
  for (std::size_t r = 0; r < count; ++r) {
    const int col = first_col + static_cast<int>(r);
    for (int i = 1; i <= cols; ++i)
      columns[r * stride + static_cast<std::size_t>(i)] = e.vectors.at(i, col);
    eigenvalues[r] = e.eigenvalues.at(col);
  }
  // A few rows a task, so that each vector is read once for all of them. A term that leaves
  // the float range makes the element infinite or NaN, and every later term leaves it so: the
  // rows are checked once their deflations are done, so that the loop over the elements carries
  // no test.
  constexpr int kRowsPerTask = 8;
  numeric::parallel_each(0, (cols - 1) / kRowsPerTask, [&](int task) {
    const int first = task * kRowsPerTask + 1;
    const int last = std::min(cols, first + kRowsPerTask - 1);
    for (std::size_t r = 0; r < count; ++r) {
      const float* column = columns.data() + r * stride;
      const double eigenvalue = eigenvalues[r];
      for (int i = first; i <= last; ++i) {
        const double vi = column[i];
        float* row = e.a.row(i);
        for (int j = 1; j <= cols; ++j)
          row[j] = static_cast<float>(row[j] - vi * column[j] * eigenvalue);
      }
    }
    for (int i = first; i <= last; ++i) {
      const float* row = e.a.row(i);
      for (int j = 1; j <= cols; ++j) numeric::store(row[j]);  // "Overflow"
    }
  });
}

}  // namespace analysis
