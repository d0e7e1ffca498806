// The results report: eigenvalues, percentages of variance, eigenvectors, loadings and shares.
#include "analysis/results_report.hpp"

#include <string>
#include <utility>

#include "analysis/channels.hpp"
#include "analysis/pages.hpp"
#include "analysis/report_lines.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::divide;
using numeric::store;
namespace text = report_lines;

void print_header(const Channels& out, const Dimensions& dims, const ComponentCount& k) {
  const Channel& console = out.console;
  const Channel& report = out.report;
  console.line();
  console.line();
  console.line(text::kResults);
  console.line("========= ========= ======== =======");
  console.line();
  console.line();
  console.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT");
  console.line("----");
  console.line();
  out.spacer(9);
  out.spacer(9);
  report.line(text::kResults);
  report.line("========= ========= ======== =======");
  out.spacer(9);
  out.spacer(9);
  report.line("NOTE: THE FIRST COMPONENT IS THE ISOMETRIC SIZE COMPONENT");
  report.line("----");
  out.spacer(9);
  if (k.typed != dims.typed_cols) {
    report.line(text::kAlsoNote);
    report.text(text::kOnly);
    report.number(k.typed);
    report.text(text::kSelected);
    report.end_line();
    out.spacer(10);
  }
}

void print_eigenvalue(const Channels& out, const Results& r, int j) {
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(text::kEigenvalue);
    channel.number(static_cast<float>(j));
    channel.text(text::kEigenvalueIs);
    channel.number(r.eigenvalues.at(j));
    channel.text(text::kEigenvalueOr);
    channel.number(r.percent.at(j));
    channel.text(text::kPercentEnd);
    channel.end_line();
  }
  out.both("----------");
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(text::kCumulative);
    channel.number(r.cumulative.at(j));
    channel.end_line();
  }
  out.console.line();
  out.spacer(9);
}

// The three heading lines of component j's table, on the console and in the report.
void print_table_heading(const Channels& out, int j) {
  for (const Channel& channel : {out.console, out.report}) {
    channel.text(text::kTable);
    channel.number(static_cast<float>(j));
    channel.text(text::kTableComponent);
    channel.text(text::kTableShare);
    channel.end_line();
  }
  // The console's indent is one blank wider than the report's.
  for (const auto& [channel, indent] : {std::pair{out.console, 15}, std::pair{out.report, 14}}) {
    channel.text(std::string(static_cast<std::size_t>(indent), ' '));
    channel.text("    LOADINGS    ");
    channel.text("   VARIANCE ");
    channel.end_line();
  }
  for (const Channel& channel : {out.console, out.report}) {
    channel.text("-----------    ");
    channel.text("   ---------     ");
    channel.text("------------");
    channel.end_line();
  }
}

// Component j: each variable's eigenvector element, loading and share of the variance.
void print_eigenvector_table(const Channels& out, const Results& r, int j, int cols) {
  print_table_heading(out, j);
  for (int i = 1; i <= cols; ++i) {
    const double element = r.vectors.at(i, j);
    const float share = store(element * element * r.percent.at(j));
    out.console.text("  ");
    out.report.text("  ");
    for (const Channel& channel : {out.console, out.report}) {
      channel.number(r.vectors.at(i, j), "##.######");
      channel.text("       ");
      channel.number(r.loadings.at(i, j), "##.######");
      channel.text("      ");
      channel.number(share, "##.######");
      channel.end_line();
    }
  }
  out.console.line();
  out.console.line();
  out.spacer(9);
  out.spacer(9);
}

}  // namespace

// Non-positive eigenvalues become 1.0E-8; percentages against the sum of all eigenvalues when
// every component was extracted, against C otherwise.
void complete_eigenvalues(const Spectrum& s, const Dimensions& dims, const ComponentCount& k) {
  const int cols = dims.cols;
  float total = 0;
  for (int j = 1; j <= cols; ++j) {
    float& e = s.eigenvalues.at(j);
    if (e <= 0) e = text::kNotPositiveEigenvalue;
    s.root_values.at(j) = store(numeric::square_root(e));
    total = store(double(e) + total);
  }
  if (!k.all) total = dims.typed_cols;
  float running = 0;
  for (int j = 1; j <= cols; ++j) {
    const double e = s.eigenvalues.at(j);
    s.percent.at(j) = store(divide(e * 100, total));
    running = store(divide(e, total) + running);
    s.cumulative.at(j) = store(double(running) * 100);
  }
}

// L = VD with D the diagonal of the square roots: L(i, j) = V(i, j) √E(j). The product's sum for
// an element runs over m = 1..C from 0, one term at a time rounded to float; every term but the
// diagonal's is a zero (the vectors are finite), which leaves a sum as it is and a zero sum +0.
// So each element is its one product, rounded once, with a zero made +0: the product's bits
// without its C - 1 zero terms.
void form_loadings(const Matrix& vectors, const Vector& root_values, Matrix& d, Matrix& loadings,
                   int cols) {
  for (int l = 1; l <= cols; ++l) {
    for (int i = 1; i <= cols; ++i) d.at(l, i) = 0;
    d.at(l, l) = root_values.at(l);
    numeric::check_break();
  }
  numeric::parallel_each(1, cols, [&](int l) {
    float* row = loadings.row(l);
    for (int i = 1; i <= cols; ++i) {
      row[i] = static_cast<float>(double(vectors.at(l, i)) * d.at(i, i) + 0.0);
    }
  });
}

void print_results(const Channels& out, const Results& r, const Dimensions& dims,
                   const ComponentCount& k, const std::function<bool()>& keep_going) {
  print_header(out, dims, k);
  bool showing_tables = true;  // until a pause says "Q"; the eigenvalues are shown regardless
  for (int j = 1; j <= dims.cols; ++j) {
    print_eigenvalue(out, r, j);
    if (!showing_tables) continue;
    print_eigenvector_table(out, r, j, dims.cols);
    if (k.ends_at_k && j == k.pages) break;
    if (pauses_after(j)) {
      showing_tables = keep_going();
      out.console.line();
    }
  }
}

}  // namespace analysis
