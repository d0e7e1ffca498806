// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#include "analysis/size_free.hpp"

#include <algorithm>
#include <optional>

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

void print_heading(const Channels& out, bool scaled) {
  const Channel& console = out.console;
  console.line();
  out.spacer(5);
  out.spacer(5);
  console.line();
  if (scaled) {
    out.both("THE SCALED SIZE-FREE DATA ARE: ");
    out.both("--- ------ ---- ---- ---- --- ");
    console.line();
    out.spacer(4);
  } else {
    out.both("THE SIZE-FREE DATA ARE: ");
    out.both("--- ---- ---- ---- --- ");
    console.line();
    out.spacer(5);
  }
  console.line();
  out.spacer(5);
}

}  // namespace

// Y(i, j) = sum over l = 2..C of S(i, l) V(j, l), each sum in ascending l; the columns of V are
// laid out as rows, the weights of each term side by side.
void rebuild_without_size(const Matrix& scores, const Matrix& vectors, Matrix& by_component,
                          Matrix& y, const Dimensions& dims) {
  const int rows = dims.rows;
  const int cols = dims.cols;
  for (int j = 1; j <= cols; ++j) {
    for (int l = 1; l <= cols; ++l) by_component.at(l, j) = vectors.at(j, l);
    numeric::check_break();
  }
  numeric::parallel_each(1, rows, [&](int i) { std::fill_n(y.row(i) + 1, cols, 0.0f); });
  accumulate_products(scores, 2, cols, by_component, y, rows, 1, cols);
  numeric::parallel_each(1, rows, [&](int i) {
    float* yi = y.row(i);
    for (int j = 1; j <= cols; ++j) store(yi[j]);  // an overflowed sum is "Overflow"
  });
}

void back_transform(Matrix& y, const Vector& raw_mean, const Vector& raw_sd, const Dimensions& dims,
                    bool scaled) {
  numeric::parallel_each(1, dims.rows, [&](int i) {
    float* yi = y.row(i);
    for (int j = 1; j <= dims.cols; ++j) {
      const double grown = numeric::exponential(yi[j]) - 1;
      yi[j] = scaled ? store(grown * raw_sd.at(j) + raw_mean.at(j)) : store(grown);
    }
  });
}

// Variable by variable, with a pause after each from the fourth on.
void print_size_free(const Channels& out, const Matrix& values, const Dimensions& dims, bool scaled,
                     const std::function<bool()>& keep_going) {
  print_heading(out, scaled);
  NumberRows rows(
      static_cast<std::size_t>(dims.rows),
      [&](int j, std::size_t i) { return values.at(static_cast<int>(i) + 1, j); }, std::nullopt,
      "    ", dims.cols);
  for (int j = 1; j <= dims.cols; ++j) {
    for (const Channel& channel : {out.console, out.report}) {
      channel.text("VARIABLE: ");
      channel.number(static_cast<float>(j));
      channel.end_line();
    }
    out.both("-------- ");
    out.console.line();
    out.spacer(5);
    rows.print(out, j);
    out.console.line();
    out.spacer(4);
    if (pauses_after(j)) {
      if (!keep_going()) break;
    }
  }
}

void save_size_free(const Channels& out, const Matrix& values, const Dimensions& dims,
                    const SavedFile& file, bool scaled) {
  write_matrix(file.channel, values, dims.rows, dims.cols);
  file.channel.flush();  // a failing write shows before the confirmation
  out.console.line();
  out.spacer(6);
  out.console.text("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE:");
  out.console.text(file.name);
  out.console.end_line();
  out.report.text(report_lines::kSizeFreeFile);
  out.report.text(file.name);
  out.report.end_line();
  if (scaled) out.both(" WITH THE ORIGINAL MEAN AND RESIDUAL VARIANCE (SIZE REMOVED).");
}

}  // namespace analysis
