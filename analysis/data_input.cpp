// Data input: the data matrix from its file, as natural logarithms.
#include "analysis/data_input.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/data_notes.hpp"
#include "numeric/arith.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

constexpr float kSmallestValue = 0.000001f;

void report_source(std::string_view data_file, const Run& run) {
  spacer(9);
  report().text("DATA WERE READ FROM FILE: ");
  report().text(data_file);
  report().text(" AS ");
  report().number(run.R);
  report().text(" ROWS");
  report().end_line();
  report().text("AND ");
  report().number(run.C);
  report().text(" COLUMNS.");
  report().end_line();
  spacer(9);
}

// The values in file order; one not above 0.000001 is noted on the console and raised to it.
void read_values(Run& run) {
  auto& out = screen();
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  for (int i = 1; i <= rows; ++i) {
    float* row = run.data.row(i);
    // A row at a time; a read that stops short is raised at the value it stopped before.
    const std::size_t read =
        textio::read_numbers(kDataFile, row + 1, static_cast<std::size_t>(cols));
    for (int j = 1; j <= cols; ++j) {
      if (static_cast<std::size_t>(j) > read) textio::read_number(kDataFile);
      float value = row[j];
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
      row[j] = value;
    }
  }
}

}  // namespace

// The values read are finite and at least 0.000001, so no logarithm fails.
void take_logs(Run& run) {
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  numeric::parallel_each(1, rows, [&](int i) {
    float* row = run.data.row(i);
    for (int j = 1; j <= cols; ++j) row[j] = numeric::store(numeric::ln(row[j]));
  });
}

void read_data(Run& run) {
  const std::string data_file = textio::ask_file_name("SPECIFY THE NAME OF THE DATA FILE...");
  textio::open_input(kDataFile, data_file);
  screen().line("WHAT ARE THE R BY C DIMENSIONS OF THE DATA FILE?");
  run.R = textio::ask_number("THE NUMBER OF ROWS IS...");
  run.C = textio::ask_number("THE NUMBER OF COLUMNS IS...");
  screen().line();
  report_source(data_file, run);

  size_storage(run);
  textio::expect_numbers(kDataFile, static_cast<std::uint64_t>(numeric::loop_count(run.R)) *
                                        static_cast<std::uint64_t>(numeric::loop_count(run.C)));
  read_values(run);
  textio::close_file(kDataFile);
  show_data_notes(data_file, run.R, run.C);
  take_logs(run);
}

}  // namespace analysis
