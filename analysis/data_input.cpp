// Data input: the data matrix from its file, as natural logarithms.
#include <cstddef>

#include "analysis/channels.hpp"
#include "analysis/computations.hpp"
#include "analysis/stages.hpp"
#include "textio/arith.hpp"

namespace analysis {

namespace {

constexpr float kSmallestValue = 0.000001f;

}  // namespace

// All storage of the run, checked against the memory available before any of it is taken.
void size_storage(Run& run) {
  const bool projecting = run.method.size_removal == Method::SizeRemoval::projection;
  const std::size_t square = textio::matrix_bytes(run.C, run.C);
  const std::size_t rows_by_cols = textio::matrix_bytes(run.R, run.C);
  const std::size_t vector = textio::matrix_bytes(0, run.C);
  textio::require_memory(2 * rows_by_cols + (projecting ? 4 : 2) * square + 8 * vector);

  run.data = Matrix(run.R, run.C);
  run.work = Matrix(run.R, run.C);
  run.vectors = Matrix(run.C, run.C);
  run.scratch = Matrix(run.C, run.C);
  if (projecting) {
    run.projection = Matrix(run.C, run.C);
    run.product = Matrix(run.C, run.C);
  }
  for (Vector* v : {&run.trial, &run.image, &run.raw_mean, &run.raw_sd, &run.eigenvalues,
                    &run.root_values, &run.percent, &run.cumulative}) {
    *v = Vector(run.C);
  }
}

void read_data(Run& run) {
  auto& out = screen();
  run.data_file = textio::ask_file_name("SPECIFY THE NAME OF THE DATA FILE...");
  textio::open_input(kDataFile, run.data_file);
  out.line("WHAT ARE THE R BY C DIMENSIONS OF THE DATA FILE?");
  run.R = textio::ask_number("THE NUMBER OF ROWS IS...");
  run.C = textio::ask_number("THE NUMBER OF COLUMNS IS...");
  out.line();

  spacer(9);
  report().text("DATA WERE READ FROM FILE: ");
  report().text(run.data_file);
  report().text(" AS ");
  report().number(run.R);
  report().text(" ROWS");
  report().end_line();
  report().text("AND ");
  report().number(run.C);
  report().text(" COLUMNS.");
  report().end_line();
  spacer(9);

  size_storage(run);

  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  for (int i = 1; i <= rows; ++i) {
    float* row = run.data.row(i);
    for (int j = 1; j <= cols; ++j) {
      float value = textio::read_number(kDataFile);
      if (value <= kSmallestValue) {
        out.text("NOTE: DATA VALUE FOR ROW ");
        out.number(static_cast<float>(i));
        out.text(" COLUMN ");
        out.number(static_cast<float>(j));
        out.text(" IS < 0.000001");
        out.end_line();
        out.line("      VALUE SET TO 0.000001 BY DEFAULT!");
        value = kSmallestValue;
      }
      row[j] = textio::store(textio::ln(value));
    }
  }
  textio::close_file(kDataFile);
}

}  // namespace analysis
