// iter: the components one root at a time, by power iteration with the first element held at 1,
// each root normalised to unit length and deflated from the working matrix.
#include <algorithm>
#include <cmath>

#include "analysis/channels.hpp"
#include "analysis/iter_refine.hpp"
#include "analysis/kernels.hpp"
#include "analysis/stages.hpp"
#include "textio/arith.hpp"

namespace analysis {

namespace {

using textio::store;

constexpr int kStallIterations = 100;

// The twelve lines of the non-convergence stop.
void report_no_convergence() {
  auto& out = screen();
  out.line();
  spacer(9);
  out.line("ROOT NOT CONVERGING -- INTRACTABLE MATRIX");
  report().line("ROOT NOT CONVERGING -- INTRACTABLE MATRIX");
  out.line("EIGENANALYSIS TERMINATED... ");
  report().line("EIGENANALYSIS TERMINATED... ");
  out.line();
  out.line(" SELECT FEWER DIMENSIONS/COMPONENTS AND TRY AGAIN!");
  spacer(9);
  report().line(" SELECT FEWER DIMENSIONS/COMPONENTS AND TRY AGAIN!");
  out.line();
  spacer(9);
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

// Y = AX with each Y(i) summed over j in ascending order. Row j of `transposed` holds column j
// of A, so all Y(i) advance together, one column at a time, with the same sums.
void multiply(const Matrix& transposed, const float* x, float* y, int cols) {
  std::fill(y, y + cols + 1, 0.0f);
  for (int j = 1; j <= cols; ++j) add_scaled(y, transposed.row(j), x[j], 1, cols);
  for (int i = 1; i <= cols; ++i) store(y[i]);  // a diverging product is "Overflow"
}

// The line that tells a root was finished in double precision, on the console, then the report.
void report_refined(float k) {
  for (auto* channel : {&screen(), &report()}) {
    channel->text("ROOT ");
    channel->number(k);
    channel->line("REFINED IN DOUBLE PRECISION AFTER THE ITERATION STALLED");
  }
}

}  // namespace

bool iterate_roots(Run& run) {
  const int cols = textio::loop_count(run.C);
  const bool deflate_root_one = run.method.size_removal == Method::SizeRemoval::deflation;
  Matrix& a = run.work;
  Matrix& v = run.vectors;
  Vector& e = run.eigenvalues;
  Matrix& transposed = run.scratch;  // free again once the size component is set
  float* x = run.trial.data();       // X, the trial vector
  float* y = run.image.data();       // Y = AX
  float previous_change = 0;         // one value for the whole run

  float& k = run.root;
  for (;;) {
    // Root completion: unit length, then deflation.
    int col = cols >= 1 ? v.checked_col(k) : 0;
    float q = 0;
    for (int i = 1; i <= cols; ++i) q = store(double(v.at(i, col)) * v.at(i, col) + q);
    q = store(textio::square_root(q));
    for (int i = 1; i <= cols; ++i) v.at(i, col) = store(textio::divide(v.at(i, col), q));
    if (k != 1 || deflate_root_one) {
      const double eigenvalue = e(k);
      for (int i = 1; i <= cols; ++i) {
        const double vi = v.at(i, col);
        for (int j = 1; j <= cols; ++j) {
          a.at(i, j) = store(a.at(i, j) - vi * v.at(j, col) * eigenvalue);
        }
      }
    }
    if (!(k < run.K)) return true;
    k = k + 1;

    for (int i = 1; i <= cols; ++i) {
      for (int j = 1; j <= cols; ++j) transposed.at(j, i) = a.at(i, j);
    }
    const int last_start = cols + 1;
    int start = 0;
    set_start(x, start, cols);
    for (int n = 1;; ++n) {
      textio::check_break();
      multiply(transposed, x, y, cols);
      // A first product whose first element is exactly zero gives no direction: the root starts
      // again from the next start vector, while there is one.
      if (n == 1 && y[1] == 0 && start < last_start) {
        set_start(x, ++start, cols);
        n = 0;
        continue;
      }
      e(k) = y[1];
      col = v.checked_col(k);
      float change = 0;
      for (int i = 1; i <= cols; ++i) {
        v.at(i, col) = store(textio::divide(y[i], y[1]));
        change = store(std::fabs(double(x[i]) - v.at(i, col)) + change);
        x[i] = v.at(i, col);
      }
      if (n >= kStallIterations && double(previous_change) - change <= 0) {
        // The root is carried on in double from the current trial vector; only its failure
        // there ends the run.
        const RefinedRoot refined = refine_root(a, x, cols);
        if (refined.stop != RefineStop::converged) {
          report_no_convergence();
          return false;
        }
        e(k) = refined.eigenvalue;
        for (int i = 1; i <= cols; ++i) v.at(i, col) = refined.vector[i];
        report_refined(k);
        break;
      }
      previous_change = change;
      if (double(change) - run.tolerance <= 0) break;
    }
  }
}

}  // namespace analysis
