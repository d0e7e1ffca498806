// The results report: eigenvalues, percentages of variance, eigenvectors, loadings and shares.
#include <string>

#include "analysis/results_report.hpp"

#include "analysis/channels.hpp"
#include "analysis/dialogue.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::divide;
using numeric::store;

constexpr float kSmallestEigenvalue = 1.0E-8f;

void print_header(const Run& run) {
  auto& out = screen();
  out.line();
  out.line();
  out.line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  out.line("========= ========= ======== =======");
  out.line();
  out.line();
  out.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT");
  out.line("----");
  out.line();
  spacer(9);
  spacer(9);
  report().line("PRINCIPAL COMPONENT ANALYSIS RESULTS:");
  report().line("========= ========= ======== =======");
  spacer(9);
  spacer(9);
  report().line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT");
  report().line("----");
  spacer(9);
  if (run.K != run.C) {
    report().line("ALSO NOTE: ");
    report().text("  THAT ONLY ");
    report().number(run.K);
    report().text(" DIMENSIONS/COMPONENTS WERE SELECTED.");
    report().end_line();
    spacer(10);
  }
}

void print_eigenvalue(const Run& run, int j) {
  for (auto* channel : {&screen(), &report()}) {
    channel->text("EIGENVALUE ");
    channel->number(static_cast<float>(j));
    channel->text(" = ");
    channel->number(run.eigenvalues.at(j));
    channel->text(" OR ");
    channel->number(run.percent.at(j));
    channel->text("  %");
    channel->end_line();
  }
  both("----------");
  for (auto* channel : {&screen(), &report()}) {
    channel->text("CUMULATIVE % = ");
    channel->number(run.cumulative.at(j));
    channel->end_line();
  }
  screen().line();
  spacer(9);
}

// The three heading lines of component j's table, on the console and in the report.
void print_table_heading(int j) {
  for (auto* channel : {&screen(), &report()}) {
    channel->text("EIGENVECTOR ");
    channel->number(static_cast<float>(j));
    channel->text("   COMPONENT   ");
    channel->text("  % OF TOTAL");
    channel->end_line();
  }
  for (auto* channel : {&screen(), &report()}) {
    channel->text(channel == &screen() ? std::string(15, ' ') : std::string(14, ' '));
    channel->text("    LOADINGS    ");
    channel->text("   VARIANCE ");
    channel->end_line();
  }
  for (auto* channel : {&screen(), &report()}) {
    channel->text("-----------    ");
    channel->text("   ---------     ");
    channel->text("------------");
    channel->end_line();
  }
}

// Component j: each variable's eigenvector element, loading and share of the variance.
void print_eigenvector_table(const Run& run, int j) {
  print_table_heading(j);
  const int cols = numeric::loop_count(run.C);
  for (int i = 1; i <= cols; ++i) {
    const double element = run.vectors.at(i, j);
    const float share = store(element * element * run.percent.at(j));
    screen().text("  ");
    report().text("  ");
    for (auto* channel : {&screen(), &report()}) {
      channel->number(run.vectors.at(i, j), "##.######");
      channel->text("       ");
      channel->number(run.work.at(i, j), "##.######");
      channel->text("      ");
      channel->number(share, "##.######");
      channel->end_line();
    }
  }
  screen().line();
  screen().line();
  spacer(9);
  spacer(9);
}

}  // namespace

// Non-positive eigenvalues become 1.0E-8; percentages against the sum of all eigenvalues when
// every component was extracted, against C otherwise.
void complete_eigenvalues(Run& run) {
  const int cols = numeric::loop_count(run.C);
  float total = 0;
  for (int j = 1; j <= cols; ++j) {
    float& e = run.eigenvalues.at(j);
    if (e <= 0) e = kSmallestEigenvalue;
    run.root_values.at(j) = store(numeric::square_root(e));
    total = store(double(e) + total);
  }
  if (!(run.K >= run.C)) total = run.C;
  float running = 0;
  for (int j = 1; j <= cols; ++j) {
    const double e = run.eigenvalues.at(j);
    run.percent.at(j) = store(divide(e * 100, total));
    running = store(divide(e, total) + running);
    run.cumulative.at(j) = store(double(running) * 100);
  }
}

// L = VD with D the diagonal of the square roots: L(i, j) = V(i, j) √E(j).
void form_loadings(Run& run) {
  const int cols = numeric::loop_count(run.C);
  Matrix& d = run.scratch;
  Matrix& loadings = run.work;
  for (int l = 1; l <= cols; ++l) {
    for (int i = 1; i <= cols; ++i) {
      d.at(l, i) = 0;
      loadings.at(l, i) = 0;
    }
    d.at(l, l) = run.root_values.at(l);
    numeric::check_break();
  }
  numeric::parallel_each(1, cols, [&](int l) {
    float* row = loadings.row(l);
    for (int m = 1; m <= cols; ++m)
      numeric::add_scaled(row, d.row(m), run.vectors.at(l, m), 1, cols);
  });
}

void report_results(Run& run) {
  complete_eigenvalues(run);
  form_loadings(run);
  print_header(run);
  bool showing_tables = true;  // until a pause says "Q"; the eigenvalues are shown regardless
  const int cols = numeric::loop_count(run.C);
  for (int j = 1; j <= cols; ++j) {
    print_eigenvalue(run, j);
    if (!showing_tables) continue;
    print_eigenvector_table(run, j);
    if (static_cast<float>(j) == run.K) break;
    if (j >= 4) {
      showing_tables = continue_or_quit() != "Q";
      screen().line();
    }
  }
}

}  // namespace analysis
