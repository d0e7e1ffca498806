// Component scores: every observation projected onto every component, printed and saved.
#include "analysis/component_scores.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/channels.hpp"
#include "analysis/matrix_file.hpp"
#include "analysis/number_rows.hpp"
#include "analysis/pages.hpp"
#include "analysis/report_lines.hpp"
#include "analysis/row_products.hpp"
#include "numeric/arith.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::store;

// The last column of V that holds a component, 0 for none. The columns after it are zero: their
// sums would add only zeros to the +0 the working matrix holds and stay +0, so they are not formed.
int last_component(const Matrix& v, int cols) {
  for (int j = cols; j >= 1; --j) {
    for (int l = 1; l <= cols; ++l) {
      if (v.at(l, j) != 0) return j;
    }
    numeric::check_break();
  }
  return 0;
}

// S(i, j) += Z(i, l) V(l, j) over l in ascending order, for components first..last, each sum in
// its own order.
void accumulate_scores(const Matrix& z, const Matrix& v, Matrix& s, int rows, int cols, int first,
                       int last) {
  accumulate_products(z, 1, cols, v, s, rows, first, last);
  numeric::parallel_each(1, rows, [&](int i) {
    float* si = s.row(i);
    for (int j = first; j <= last; ++j) store(si[j]);  // an overflowed sum is "Overflow"
  });
}

// Each observation's size score: its standardized log values by the size vector.
void score_size(const Matrix& z, const Matrix& v, Matrix& s, int rows, int cols) {
  numeric::parallel_each(1, rows, [&](int i) {
    float& size_score = s.at(i, 1);
    for (int l = 1; l <= cols; ++l)
      size_score = store(double(z.at(i, l)) * v.at(l, 1) + size_score);
  });
}

// Each observation's standardized log values less their mean over the variables.
void centre_rows(Matrix& z, float c, int rows, int cols) {
  numeric::parallel_each(1, rows, [&](int i) {
    float* zi = z.row(i);
    float mean = 0;
    for (int j = 1; j <= cols; ++j) mean = store(double(zi[j]) + mean);
    mean = store(numeric::divide(mean, c));
    for (int j = 1; j <= cols; ++j) zi[j] = store(double(zi[j]) - mean);
  });
}

}  // namespace

void compute_scores(Matrix& z, const Matrix& vectors, Matrix& scores, const Dimensions& dims,
                    SizeRemoval size_removal) {
  const int rows = dims.rows;
  const int cols = dims.cols;
  const int last = last_component(vectors, cols);
  if (size_removal == SizeRemoval::projection) {
    accumulate_scores(z, vectors, scores, rows, cols, 1, last);
    return;
  }
  // General components: size from the standardized values, shape from the row-centred ones.
  score_size(z, vectors, scores, rows, cols);
  centre_rows(z, dims.typed_cols, rows, cols);
  accumulate_scores(z, vectors, scores, rows, cols, 2, last);
}

void clear_scores(Matrix& scores, const Dimensions& dims) {
  numeric::parallel_each(1, dims.rows, [&](int i) {
    std::fill(scores.row(i) + 1, scores.row(i) + dims.cols + 1, 0.0f);
  });
}

void print_scores_heading(const Channels& out) {
  out.console.line(report_lines::kScores);
  out.console.line("--------- ------");
  out.console.line();
  out.report.line(report_lines::kScores);
  out.report.line("--------- ------");
  out.spacer(9);
}

// Component j's scores, one line on each channel.
void print_component(const Channels& out, NumberRows& rows, int j) {
  const Channel& console = out.console;
  const Channel& report = out.report;
  console.line();
  console.text("COMPONENT");
  console.number(static_cast<float>(j));
  console.end_line();
  console.line("---------");
  console.line();
  out.spacer(7);
  report.text("COMPONENT ");
  report.number(static_cast<float>(j));
  report.end_line();
  report.line("--------- ");
  out.spacer(10);
  rows.print(out, j);
  console.line();
  out.spacer(2);
}

void print_scores(const Channels& out, const Matrix& scores, const Dimensions& dims,
                  const ComponentCount& k, const std::function<bool()>& keep_going) {
  constexpr textio::NumericTemplate kScore = "####.######";
  NumberRows rows(
      static_cast<std::size_t>(dims.rows),
      [&](int j, std::size_t i) { return scores.at(static_cast<int>(i) + 1, j); }, kScore, "  ",
      k.ends_at_k ? std::clamp(k.pages, 1, dims.cols) : dims.cols);
  for (int j = 1; j <= dims.cols; ++j) {
    print_component(out, rows, j);
    if (k.ends_at_k && j == k.pages) break;
    if (pauses_after(j)) {
      if (!keep_going()) break;
    }
  }
}

void save_scores(const Channels& out, const Matrix& scores, const Dimensions& dims,
                 const SavedFile& file, const ScoresWording& wording) {
  const Channel& console = out.console;
  const Channel& report = out.report;
  console.line();
  console.text("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE:");
  console.text(file.name);
  console.end_line();
  console.line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  console.line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  out.spacer(wording.confirmation_spacer);
  report.text(report_lines::kScoresFile);
  report.text(file.name);
  report.end_line();
  report.line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  report.line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  for (std::string_view note : wording.notes) out.both(note);
  write_matrix(file.channel, scores, dims.rows, dims.cols);
}

}  // namespace analysis
