// Column statistics, standardization and the correlation matrix, with its printout and file.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/correlation.hpp"

#include "analysis/channels.hpp"
#include "analysis/kernels.hpp"
#include "analysis/matrix_file.hpp"
#include "textio/arith.hpp"

namespace analysis {

namespace {

using textio::divide;
using textio::store;

void print_matrix(const Run& run) {
  auto& out = screen();
  const int cols = textio::loop_count(run.C);
  out.line();
  spacer(7);
  both("THE FOLLOWING MATRIX HAS BEEN USED IN THE ANALYSIS:");
  out.line();
  spacer(8);
  for (int j = 1; j <= cols; ++j) {
    for (int k = 1; k <= cols; ++k) both_item(run.work.at(j, k), "##.####");
    out.end_line();
    report().line("         ");
  }
  out.line();
  spacer(9);
}

void save_matrix(const Run& run, std::string_view file_name) {
  auto& out = screen();
  out.line();
  spacer(9);
  for (auto* channel : {&out, &report()}) {
    channel->text("THE MATRIX HAS BEEN WRITTEN TO THE FILE: ");
    channel->text(file_name);
    channel->end_line();
  }
  out.line();
  spacer(9);
  const int cols = textio::loop_count(run.C);
  write_matrix(kCorrelationFile, run.work, cols, cols);
}

// The sums of products of a block of variables j are formed in one pass over the data, so the
// data are read once per block rather than once per variable.
constexpr int kBlock = 32;

struct ColumnSums {
  std::vector<float> sum, squares;
};

// Each variable's sum and sum of squares, over the observations in ascending order.
ColumnSums sum_columns(const Matrix& z, int rows, int cols) {
  ColumnSums s{std::vector<float>(cols + 1, 0.0f), std::vector<float>(cols + 1, 0.0f)};
  for (int i = 1; i <= rows; ++i) {
    const float* zi = z.row(i);
    for (int k = 1; k <= cols; ++k) {
      s.sum[k] = store(double(zi[k]) + s.sum[k]);
      s.squares[k] = store(double(zi[k]) * zi[k] + s.squares[k]);
    }
  }
  return s;
}

// Row j of `products`, columns j + 1..cols: the sums of z(i, j) z(i, k), for the variables j of
// the block that starts at `first`.
void sum_products(const Matrix& z, Matrix& products, int rows, int cols, int first) {
  const int last = std::min(first + kBlock - 1, cols - 1);
  for (int j = first; j <= last; ++j)
    std::fill(products.row(j) + j + 1, products.row(j) + cols + 1, 0.0f);
  for (int i = 1; i <= rows; ++i) {
    const float* zi = z.row(i);
    for (int j = first; j <= last; ++j) add_scaled(products.row(j), zi, zi[j], j + 1, cols);
  }
}

// r(j, k) and r(k, j) from the sums, pair by pair in ascending j and k, and the unit diagonal.
void correlations_from_sums(Run& run, const ColumnSums& s, const Matrix& products, int cols) {
  const double r = run.R;
  for (int j = 1; j <= cols - 1; ++j) {
    const float* pj = products.row(j);
    for (int k = j + 1; k <= cols; ++k) {
      if (!std::isfinite(pj[k])) textio::fatal(textio::msg::overflow);
      const float vx = store(s.squares[j] - divide(double(s.sum[j]) * s.sum[j], r));
      const float vy = store(s.squares[k] - divide(double(s.sum[k]) * s.sum[k], r));
      const float cxy = store(pj[k] - divide(double(s.sum[j]) * s.sum[k], r));
      const float correlation = store(divide(cxy, textio::square_root(double(vx) * vy)));
      run.work(static_cast<float>(j), static_cast<float>(k)) = correlation;
      run.work(static_cast<float>(k), static_cast<float>(j)) = correlation;
    }
    run.work(static_cast<float>(j), static_cast<float>(j)) = 1;
  }
  run.work(run.C, run.C) = 1;
}
}  // namespace

// Mean and deviation of each variable's logs and of its back-transformed values; the logs are
// replaced by their z-scores.
void standardize(Run& run) {
  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  const double r = run.R;
  for (int j = 1; j <= cols; ++j) {
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    for (int i = 1; i <= rows; ++i) {
      const double v = run.data.at(i, j);
      const double e = textio::exponential(v);
      s1 = store(v + s1);
      s2 = store(e + s2);
      s3 = store(v * v + s3);
      s4 = store(e * e + s4);
    }
    const float log_sd =
        store(textio::square_root(std::fabs(divide(s3 - divide(double(s1) * s1, r), r - 1))));
    run.raw_sd.at(j) =
        store(textio::square_root(std::fabs(divide(s4 - divide(double(s2) * s2, r), r - 1))));
    const float log_mean = store(divide(s1, r));
    run.raw_mean.at(j) = store(divide(s2, r));
    for (int i = 1; i <= rows; ++i) {
      float& z = run.data.at(i, j);
      z = store(divide(double(z) - log_mean, log_sd));
    }
    textio::check_break();
  }
}

// r for every pair j < k from the centred sums of products. The sums of a variable alone are the
// same for every pair, so they are formed once per variable; every sum of products runs over the
// observations in ascending order. All sums are formed before the first r, so the first failure
// is the one met in the order of the pairs.
void form_correlations(Run& run) {
  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  const ColumnSums sums = sum_columns(run.data, rows, cols);
  Matrix& products = run.scratch;  // free until the size component is set
  for (int first = 1; first <= cols - 1; first += kBlock) {
    sum_products(run.data, products, rows, cols, first);
    textio::check_break();
  }
  correlations_from_sums(run, sums, products, cols);
}

void correlate(Run& run) {
  auto& out = screen();
  out.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?");
  const bool printing = textio::ask_text("TYPE Y OR N...") != "N";
  out.line("DO YOU WANT TO SAVE THIS MATRIX?");
  const bool saving = textio::ask_text("TYPE Y OR N...") != "N";
  std::string file_name;
  if (saving) {
    file_name = textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE MATRIX SAVED...");
    textio::open_output(kCorrelationFile, file_name);
  }

  standardize(run);
  form_correlations(run);

  if (printing) print_matrix(run);
  if (saving) save_matrix(run, file_name);
}

}  // namespace analysis
