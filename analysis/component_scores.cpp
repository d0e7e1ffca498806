// Component scores: every observation projected onto every component, printed and saved.
#include "analysis/component_scores.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/channels.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/matrix_file.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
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

// S(i, j) += Z(i, l) V(l, j) over l in ascending order, for components first..last; all j of an
// observation advance together, each sum in its own order, an observation to a thread.
void accumulate_scores(const Matrix& z, const Matrix& v, Matrix& s, int rows, int cols, int first,
                       int last) {
  numeric::parallel_each(1, rows, [&](int i) {
    const float* zi = z.row(i);
    float* si = s.row(i);
    for (int l = 1; l <= cols; ++l) numeric::add_scaled(si, v.row(l), zi[l], first, last);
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

// Component j's scores, one line on each channel.
void print_component(const Run& run, int j) {
  auto& out = screen();
  const int rows = numeric::loop_count(run.R);
  out.line();
  out.text("COMPONENT");
  out.number(static_cast<float>(j));
  out.end_line();
  out.line("---------");
  out.line();
  spacer(7);
  report().text("COMPONENT ");
  report().number(static_cast<float>(j));
  report().end_line();
  report().line("--------- ");
  spacer(10);
  for (int i = 1; i <= rows; ++i) both_item(run.work.at(i, j), "####.######");
  out.end_line();
  out.line();
  report().line("  ");
  spacer(2);
}

void confirm_and_write(const Run& run, std::string_view file_name, const ScoresWording& wording) {
  auto& out = screen();
  out.line();
  out.text("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE:");
  out.text(file_name);
  out.end_line();
  out.line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  out.line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  spacer(wording.confirmation_spacer);
  report().text("THE COMPONENT SCORES HAVE BEEN WRITTEN TO THE FILE: ");
  report().text(file_name);
  report().end_line();
  report().line(" AS A STRING OF NUMBERS BY ROWS (I.E., ALL SCORES FOR");
  report().line(" OBSERVATION i THEN OBSERVATION i+1 AND SO ON).");
  for (std::string_view note : wording.notes) both(note);
  write_matrix(kScoresFile, run.work, numeric::loop_count(run.R), numeric::loop_count(run.C));
}

}  // namespace

void compute_scores(Run& run) {
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  const int last = last_component(run.vectors, cols);
  if (run.size_removal == SizeRemoval::projection) {
    accumulate_scores(run.data, run.vectors, run.work, rows, cols, 1, last);
    return;
  }
  // General components: size from the standardized values, shape from the row-centred ones.
  score_size(run.data, run.vectors, run.work, rows, cols);
  centre_rows(run.data, run.C, rows, cols);
  accumulate_scores(run.data, run.vectors, run.work, rows, cols, 2, last);
}

void score_components(Run& run, const std::optional<std::string>& scores_file,
                      const ScoresWording& wording) {
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  numeric::parallel_each(
      1, rows, [&](int i) { std::fill(run.work.row(i) + 1, run.work.row(i) + cols + 1, 0.0f); });
  screen().line("COMPONENT SCORES:");
  screen().line("--------- ------");
  screen().line();
  report().line("COMPONENT SCORES:");
  report().line("--------- ------");
  spacer(9);

  compute_scores(run);

  for (int j = 1; j <= cols; ++j) {
    print_component(run, j);
    if (static_cast<float>(j) == run.K) break;
    if (j >= 4) {
      if (continue_or_quit() == "Q") break;
    }
  }

  if (scores_file) confirm_and_write(run, *scores_file, wording);
}

}  // namespace analysis
