// iter: the components one root at a time, by power iteration with the first element held at 1,
// each root normalised to unit length and deflated from the working matrix.
#include "analysis/iter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/iter_direct.hpp"
#include "analysis/iter_orthogonal.hpp"
#include "analysis/iter_refine.hpp"
#include "numeric/arith.hpp"
#include "numeric/column_product.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::store;

constexpr float kTolerance = 0.00001f;
constexpr int kStallIterations = 100;

enum class RootOutcome { converged, stalled };

// The twelve lines of the non-convergence stop.
void report_no_convergence(const Channels& out) {
  const Channel& console = out.console;
  const Channel& report = out.report;
  console.line();
  out.spacer(9);
  console.line("ROOT NOT CONVERGING -- INTRACTABLE MATRIX");
  report.line("ROOT NOT CONVERGING -- INTRACTABLE MATRIX");
  console.line("EIGENANALYSIS TERMINATED... ");
  report.line("EIGENANALYSIS TERMINATED... ");
  console.line();
  console.line(" SELECT FEWER DIMENSIONS/COMPONENTS AND TRY AGAIN!");
  out.spacer(9);
  report.line(" SELECT FEWER DIMENSIONS/COMPONENTS AND TRY AGAIN!");
  console.line();
  out.spacer(9);
}

// Column `col` of V divided by its length.
void scale_to_unit_length(Matrix& v, int col, int cols) {
  float q = 0;
  for (int i = 1; i <= cols; ++i) q = store(double(v.at(i, col)) * v.at(i, col) + q);
  q = store(numeric::square_root(q));
  for (int i = 1; i <= cols; ++i) v.at(i, col) = store(numeric::divide(v.at(i, col), q));
}

// A(i, j) less V(i) V(j) E, V being column `col`.
// Rows on all threads: each element is the same expression whichever thread stores it.
void deflate(Matrix& a, const Matrix& v, int col, double eigenvalue, int cols) {
  std::vector<float> column(static_cast<std::size_t>(cols) + 1);
  for (int j = 1; j <= cols; ++j) column[static_cast<std::size_t>(j)] = v.at(j, col);
  numeric::parallel_each(1, cols, [&](int i) {
    const double vi = column[static_cast<std::size_t>(i)];
    float* row = a.row(i);
    for (int j = 1; j <= cols; ++j) {
      row[j] = store(row[j] - vi * column[static_cast<std::size_t>(j)] * eigenvalue);
    }
  });
}

// Root completion: unit length, then deflation, except for a size root that was projected out.
void complete_root(const Eigenanalysis& e, float k, int cols, bool deflating) {
  const int col = cols >= 1 ? e.vectors.checked_col(k) : 0;
  scale_to_unit_length(e.vectors, col, cols);
  if (deflating) deflate(e.a, e.vectors, col, e.eigenvalues(k), cols);
}

// The start vectors of a root: all ones, then (1, -1, 1, ...), then e1, e2, ... in turn, each
// tried only while the first element of the first product keeps coming out exactly zero.
void set_start(float* x, int start, int cols) {
  for (int i = 1; i <= cols; ++i) {
    if (start == 0)
      x[i] = 1;
    else if (start == 1)
      x[i] = i % 2 == 1 ? 1.0f : -1.0f;
    else
      x[i] = i == start - 1 ? 1.0f : 0.0f;
  }
}

// A diverging product is "Overflow".
void check_product(const float* y, int cols) {
  for (int i = 1; i <= cols; ++i) store(y[i]);
}

// Y = AX with each Y(i) summed over j in ascending order, from A laid out by blocks of rows.
void multiply(const Matrix& laid_out, const float* x, float* y, int cols) {
  y[0] = 0;
  numeric::multiply_by_columns(laid_out, x, y, cols);
  check_product(y, cols);
}

// E(k) = Y(1); column k of V and the trial vector X become Y / Y(1). Returns the change measure,
// the sum of |X(i) - Y(i) / Y(1)| in ascending i.
float take_scaled_product(const Eigenanalysis& e, float k, int cols) {
  const float* y = e.image.data();
  float* x = e.trial.data();
  e.eigenvalues(k) = y[1];
  Matrix& v = e.vectors;
  const int col = v.checked_col(k);
  float change = 0;
  for (int i = 1; i <= cols; ++i) {
    v.at(i, col) = store(numeric::divide(y[i], y[1]));
    change = store(std::fabs(double(x[i]) - v.at(i, col)) + change);
    x[i] = v.at(i, col);
  }
  return change;
}

// What the iteration keeps besides X and Y: the next product, formed ahead, and the steps of
// the change measure.
struct Lookahead {
  std::vector<float> product, quotients, previous;
  std::vector<double> terms;
  bool formed = false;  // whether `product` is A X
  explicit Lookahead(int cols)
      : product(static_cast<std::size_t>(cols) + 1),
        quotients(product.size()),
        previous(product.size()),
        terms(product.size()) {}
};

// take_scaled_product, with the next iteration's product A X formed into `ahead.product` while
// the change measure is summed: the two are independent, so the chain of roundings of the one
// runs beside the other's. Every stored value is the plain steps' own. Where a plain step would
// fail (Y(1) zero, a quotient or the change measure beyond the float range) the plain steps are
// taken instead, from X as it was, to fail where they fail.
float take_scaled_product_ahead(const Eigenanalysis& e, float k, int cols, Lookahead& ahead) {
  ahead.formed = false;
  const float* y = e.image.data();
  float* x = e.trial.data();
  e.eigenvalues(k) = y[1];
  Matrix& v = e.vectors;
  const int col = v.checked_col(k);
  if (y[1] == 0) return take_scaled_product(e, k, cols);
  // The quotients a whole vector at a time. For float operands the float quotient is the
  // double quotient rounded once to float: the same bits.
  float* __restrict q = ahead.quotients.data();
  const float* __restrict image = y;
  const float first = y[1];
  for (int i = 1; i <= cols; ++i) q[i] = image[i] / first;
  int beyond = 0;  // a quotient that is not finite (NaN compares false)
  for (int i = 1; i <= cols; ++i) beyond |= !(std::fabs(q[i]) <= std::numeric_limits<float>::max());
  if (beyond != 0) return take_scaled_product(e, k, cols);
  double* __restrict terms = ahead.terms.data();
  float* __restrict previous = ahead.previous.data();
  for (int i = 1; i <= cols; ++i) {
    terms[i] = std::fabs(double(x[i]) - q[i]);
    previous[i] = x[i];
    x[i] = q[i];
  }
  for (int i = 1; i <= cols; ++i) v.at(i, col) = q[i];
  ahead.product[0] = 0;
  const float change = numeric::multiply_by_columns_adding(e.laid_out, x, ahead.product.data(),
                                                           cols, ahead.terms.data(), 0.0f);
  if (std::isfinite(change)) {
    ahead.formed = true;
    return change;
  }
  std::copy(ahead.previous.begin() + 1, ahead.previous.end(), x + 1);
  return take_scaled_product(e, k, cols);
}

// Root k by power iteration on the matrix laid out by columns, until the change measure is
// within the tolerance (converged) or, from the 100th iteration on, does not fall below the
// previous iteration's (stalled). `previous_change` is one value for the whole run.
RootOutcome iterate_root(const Eigenanalysis& e, float k, int cols, float& previous_change) {
  float* x = e.trial.data();
  float* y = e.image.data();
  const int last_start = cols + 1;
  int start = 0;
  set_start(x, start, cols);
  Lookahead ahead(cols);
  for (int n = 1;; ++n) {
    numeric::check_break();
    if (ahead.formed) {
      std::copy(ahead.product.begin(), ahead.product.end(), y);
      check_product(y, cols);
    } else {
      multiply(e.laid_out, x, y, cols);
    }
    // A first product whose first element is exactly zero gives no direction: the root starts
    // again from the next start vector, while there is one.
    if (n == 1 && y[1] == 0 && start < last_start) {
      set_start(x, ++start, cols);
      n = 0;
      continue;
    }
    const float change = take_scaled_product_ahead(e, k, cols, ahead);
    if (n >= kStallIterations && double(previous_change) - change <= 0) return RootOutcome::stalled;
    previous_change = change;
    if (double(change) - kTolerance <= 0) return RootOutcome::converged;
  }
}

// Root k by the iteration, carried on in double when it stalls and found again when it repeats
// an earlier root, what it noted in notes[k - 1]. False when even that does not converge.
bool find_root(const Channels& out, const Eigenanalysis& e, const IterationPlan& plan, int k,
               float& previous_change, std::vector<RootNotes>& notes) {
  const int cols = plan.cols;
  const float root = static_cast<float>(k);
  RootNotes unnoted;
  RootNotes& noted = static_cast<std::size_t>(k) <= notes.size() ? notes[k - 1] : unnoted;
  numeric::lay_out_by_blocks(e.a, e.laid_out, cols);
  if (iterate_root(e, root, cols, previous_change) == RootOutcome::stalled) {
    if (!finish_stalled_root(out, e, root, cols)) return false;
    noted.refined = true;
  }
  const RepeatCheck repeat = check_repeated_root(out, e, plan, root);
  noted.found_again = repeat == RepeatCheck::found_again;
  return repeat != RepeatCheck::stopped;
}

}  // namespace

bool iterate_roots(const Eigenanalysis& e, const IterationPlan& plan, const Channels& out,
                   std::vector<RootNotes>& notes, const std::function<void(int)>& root_started) {
  const int cols = plan.cols;
  float previous_change = 0;
  for (int k = 1;; ++k) {
    complete_root(e, static_cast<float>(k), cols, k != 1 || plan.deflate_root_one);
    if (k >= plan.roots) return true;
    const int next = k + 1;
    if (root_started) root_started(next);
    if (find_root(out, e, plan, next, previous_change, notes)) continue;
    // The roots left are too close together for the iteration: all of them at once.
    if (!store_direct_roots(out, e, plan, static_cast<float>(next), notes)) {
      report_no_convergence(out);
      return false;
    }
    // Each root's unit length, then the deflations by all of them in one pass over A.
    for (int j = next; j <= plan.roots; ++j) complete_root(e, static_cast<float>(j), cols, false);
    deflate_by_direct_roots(e, plan, static_cast<float>(next));
    return true;
  }
}

}  // namespace analysis
