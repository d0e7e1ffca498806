// Column statistics, standardization and the correlation matrix, with its printout and file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/computations.hpp"
#include "analysis/kernels.hpp"
#include "analysis/stages.hpp"
#include "textio/arith.hpp"

namespace analysis {

namespace {

using textio::divide;
using textio::store;

void print_matrix(Run& run) {
  auto& out = screen();
  const int cols = textio::loop_count(run.C);
  out.line();
  spacer(7);
  both("THE FOLLOWING MATRIX HAS BEEN USED IN THE ANALYSIS:");
  out.line();
  spacer(8);
  for (int j = 1; j <= cols; ++j) {
    for (int k = 1; k <= cols; ++k) {
      const float value = run.work.at(j, k);
      out.text("  ");
      out.number(value, "##.####");
      report().text("  ");
      report().number(value, "##.####");
    }
    out.end_line();
    report().line("         ");
  }
  out.line();
  spacer(9);
}

void save_matrix(Run& run) {
  auto& out = screen();
  const int cols = textio::loop_count(run.C);
  out.line();
  spacer(9);
  for (auto* channel : {&out, &report()}) {
    channel->text("THE MATRIX HAS BEEN WRITTEN TO THE FILE: ");
    channel->text(run.correlation_file);
    channel->end_line();
  }
  out.line();
  spacer(9);
  auto& file = textio::output_file(kCorrelationFile);
  for (int j = 1; j <= cols; ++j) {
    for (int k = 1; k <= cols; ++k) {
      file.number(run.work.at(j, k));
      file.end_line();
    }
  }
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
// same for every pair, so they are formed once per variable; the sums of products for all k of
// one j are formed together, each in ascending order of the observations.
void form_correlations(Run& run) {
  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  const double r = run.R;
  std::vector<float> sum(cols + 1, 0.0f), sum_squares(cols + 1, 0.0f);
  for (int i = 1; i <= rows; ++i) {
    const float* z = run.data.row(i);
    for (int k = 1; k <= cols; ++k) {
      sum[k] = store(double(z[k]) + sum[k]);
      sum_squares[k] = store(double(z[k]) * z[k] + sum_squares[k]);
    }
  }
  // The sums of products of a block of variables j are formed in one pass over the data, so the
  // data are read once per block rather than once per variable.
  constexpr int kBlock = 32;
  const std::size_t stride = static_cast<std::size_t>(cols) + 1;
  std::vector<float> cross(kBlock * stride);
  for (int first = 1; first <= cols - 1; first += kBlock) {
    const int last = std::min(first + kBlock - 1, cols - 1);
    std::fill(cross.begin(), cross.end(), 0.0f);
    for (int i = 1; i <= rows; ++i) {
      const float* z = run.data.row(i);
      for (int j = first; j <= last; ++j) {
        add_scaled(cross.data() + (j - first) * stride, z, z[j], j + 1, cols);
      }
    }
    for (int j = first; j <= last; ++j) {
      const float* products = cross.data() + (j - first) * stride;
      for (int k = j + 1; k <= cols; ++k) {
        if (!std::isfinite(products[k])) textio::fatal(textio::msg::overflow);
        const float vx = store(sum_squares[j] - divide(double(sum[j]) * sum[j], r));
        const float vy = store(sum_squares[k] - divide(double(sum[k]) * sum[k], r));
        const float cxy = store(products[k] - divide(double(sum[j]) * sum[k], r));
        const float correlation = store(divide(cxy, textio::square_root(double(vx) * vy)));
        run.work(static_cast<float>(j), static_cast<float>(k)) = correlation;
        run.work(static_cast<float>(k), static_cast<float>(j)) = correlation;
      }
      run.work(static_cast<float>(j), static_cast<float>(j)) = 1;
    }
    textio::check_break();
  }
  run.work(run.C, run.C) = 1;
}

void correlate(Run& run) {
  auto& out = screen();
  out.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?");
  run.print_answer = textio::ask_text("TYPE Y OR N...");
  out.line("DO YOU WANT TO SAVE THIS MATRIX?");
  run.save_answer = textio::ask_text("TYPE Y OR N...");
  if (run.save_answer != "N") {
    run.correlation_file =
        textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE MATRIX SAVED...");
    textio::open_output(kCorrelationFile, run.correlation_file);
  }

  standardize(run);
  form_correlations(run);

  if (run.print_answer != "N") print_matrix(run);
  if (run.save_answer != "N") save_matrix(run);
}

}  // namespace analysis
