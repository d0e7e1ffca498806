// MATENTRY: the user types a data matrix value by value, looks it over and corrects single
// values, and the matrix is then written to a data-matrix file, one row per line. A run that
// ends early writes what was typed so far.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/matrix.hpp"
#include "textio/console.hpp"
#include "textio/fatal.hpp"
#include "textio/files.hpp"
#include "textio/output_channel.hpp"
#include "textio/program.hpp"

namespace {

constexpr int kDataFile = 1;
constexpr textio::NumericTemplate kDataField = "########.######";

// A field of the data file keeps a blank at its left, and so reads back as a value of its own,
// only while the sign and the integer digits need at most 7 of its 8 positions.
bool fits_data_field(float value) {
  const double six_decimals = std::round(static_cast<double>(value) * 1e6) / 1e6;
  return six_decimals < 10000000.0 && six_decimals > -1000000.0;
}

// A value for the matrix, asked again at the same prompt while the data file could not hold it.
float ask_value(std::string_view prompt) {
  for (;;) {
    const float value = textio::ask_number(prompt);
    if (fits_data_field(value)) return value;
    textio::console().line("VALUE OUT OF RANGE: -999999.999999 TO 9999999.999999");
  }
}

// The column of a correction, asked again while it does not name a column that is shown, so
// that no typed value is lost in column 0 or ends the run with a subscript failure. A matrix
// without columns has none to name: the row is shown again instead, and "N" leaves it.
std::optional<float> ask_column(float columns) {
  textio::OutputChannel& screen = textio::console();
  for (;;) {
    const float column = textio::ask_number("ENTER THE COLUMN NUMBER...");
    const auto whole = static_cast<float>(numeric::round_subscript(column));
    if (whole >= 1 && whole <= columns) return whole;
    screen.text("COLUMN NUMBER MUST BE FROM 1 TO ");
    screen.number(columns);
    screen.end_line();
    if (!(columns >= 1)) return std::nullopt;
  }
}

// Shows every row with its values; a row is shown again after each correction until the user
// answers "N" to the change question.
void review(numeric::Matrix& data, float rows, float columns) {
  textio::OutputChannel& screen = textio::console();
  screen.line();
  screen.line("THE DATA MATRIX LOOKS LIKE THIS: ");
  screen.line();
  const int row_passes = numeric::loop_count(rows);
  const int column_passes = numeric::loop_count(columns);
  for (int pass = 1; pass <= row_passes; ++pass) {
    const float row = static_cast<float>(pass);
    for (;;) {
      screen.text("ROW ");
      screen.number(row);
      screen.text(" CONSISTS OF: ");
      screen.end_line();
      screen.line();
      for (int column_pass = 1; column_pass <= column_passes; ++column_pass) {
        const float column = static_cast<float>(column_pass);
        screen.text("COLUMN #: ");
        screen.number(column);
        screen.text(" IS ");
        screen.number(data(row, column));
        screen.end_line();
      }
      screen.line();
      screen.line("DO YOU WANT TO CHANGE ANY VALUES?");
      if (textio::ask_text("TYPE Y OR N...") == "N") {
        screen.line();
        break;
      }
      screen.line();
      if (const std::optional<float> column = ask_column(columns)) {
        data(row, *column) = ask_value("ENTER THE NEW VALUE...");
      }
      screen.line();
    }
  }
}

// The values typed so far: rows 1 to complete_rows in full, then typed_in_row values of the row
// being entered. From the entry on, an early end of the run writes them to the data file.
struct Typed {
  numeric::Matrix data;
  float rows = 0;
  float columns = 0;
  int complete_rows = 0;
  int typed_in_row = 0;
  bool saved = false;  // the normal write has begun: it is the one that fills the file
};

// The data file's lines, one per row; `partial_values` values of the row after `full_rows`
// follow as a line of their own when there are any.
void write_rows(const Typed& typed, int full_rows, int partial_values) {
  textio::OutputChannel& data_file = textio::output_file(kDataFile);
  const int column_passes = numeric::loop_count(typed.columns);
  const auto write_row = [&](int row_pass, int values) {
    for (int column_pass = 1; column_pass <= values; ++column_pass) {
      data_file.number(typed.data(static_cast<float>(row_pass), static_cast<float>(column_pass)),
                       kDataField);
    }
    data_file.line(" ");
  };
  for (int row_pass = 1; row_pass <= full_rows; ++row_pass) write_row(row_pass, column_passes);
  if (partial_values > 0) write_row(full_rows + 1, partial_values);
}

// The early end keeps what was typed, with its corrections, unless the normal write has begun.
void keep_typed(const Typed& typed) {
  if (typed.saved) return;
  write_rows(typed, typed.complete_rows, typed.typed_in_row);
}

void show_opening() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  screen.line("INTERACTIVE DATA-MATRIX CREATION PROGRAM");
  screen.line("=========== =========== ======== =======");
  screen.line();
  screen.line();
}

void ask_dimensions(Typed& typed) {
  textio::OutputChannel& screen = textio::console();
  screen.line();
  screen.line("WHAT ARE THE DATA MATRIX DIMENSIONS?");
  typed.rows = textio::ask_number(" THE NUMBER OF ROWS IS...");
  typed.columns = textio::ask_number(" THE NUMBER OF COLUMNS IS...");
  screen.line();
  screen.line();
}

// Every value, row by row, each counted as typed the moment it is stored.
void enter_values(Typed& typed) {
  textio::OutputChannel& screen = textio::console();
  const int row_passes = numeric::loop_count(typed.rows);
  const int column_passes = numeric::loop_count(typed.columns);
  screen.line("ENTER ONE ROW AT A TIME, BEGINNING WITH");
  for (int row_pass = 1; row_pass <= row_passes; ++row_pass) {
    const float row = static_cast<float>(row_pass);
    screen.line();
    screen.text("ROW ");
    screen.number(row);
    screen.end_line();
    screen.line();
    for (int column_pass = 1; column_pass <= column_passes; ++column_pass) {
      typed.data(row, static_cast<float>(column_pass)) = ask_value("");
      typed.typed_in_row = column_pass;
    }
    typed.complete_rows = row_pass;
    typed.typed_in_row = 0;
  }
}

// The review, as often as the user asks for one more look.
void double_check(Typed& typed) {
  textio::OutputChannel& screen = textio::console();
  screen.line();
  screen.line("DO YOU WANT TO DOUBLE CHECK BEFORE SAVING THE DATA?");
  if (textio::ask_text("TYPE Y OR N...") != "Y") return;
  bool look_again = true;
  while (look_again) {
    review(typed.data, typed.rows, typed.columns);
    screen.line();
    screen.line("DO YOU WANT ONE FINAL LOOK?");
    look_again = textio::ask_text("TYPE Y OR N...") == "Y";
  }
}

// The data file in full, written before the confirmation says so. A break waits until the file
// is complete.
void save(Typed& typed, const std::string& file_name) {
  textio::OutputChannel& screen = textio::console();
  screen.line();
  {
    const numeric::BreakHold hold;
    typed.saved = true;
    write_rows(typed, typed.complete_rows, 0);
    // A failing write must be reported before the confirmation says the data are there.
    textio::flush_file(kDataFile);
  }
  screen.text("THE DATA HAVE BEEN WRITTEN TO FILE: ");
  screen.line(file_name);
  screen.line("AS A MATRIX OF NUMBERS.");
  screen.line();
}

void enter_matrix() {
  textio::OutputChannel& screen = textio::console();
  show_opening();

  // The file is created (or emptied) now and filled once the matrix has been looked over, or
  // with what was typed when the run ends before that.
  const std::string file_name =
      textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE DATA SAVED...");
  textio::open_output(kDataFile, file_name);

  // Shared with the early end, which writes it after the unwinding has left this function.
  const auto kept = std::make_shared<Typed>();
  Typed& typed = *kept;
  ask_dimensions(typed);
  screen.text("BEGIN ENTERING THE DATA FOR THE FILE: ");
  screen.line(file_name);
  typed.data = numeric::Matrix(typed.rows, typed.columns);
  textio::keep_at_early_end([kept] { keep_typed(*kept); });

  enter_values(typed);
  double_check(typed);
  save(typed, file_name);
}

}  // namespace

int main(int argc, char** argv) {
  return textio::run_program(
      {.name = "MATENTRY",
       .command = "matentry",
       .purpose = "Type a data matrix, look it over, correct it and save it as a data file.",
       .description =
           "Asks for the file to save, the numbers of rows and columns, then every value\n"
           "row by row. The matrix can be looked over row by row, and single values\n"
           "corrected, before it is written. A run that ends early (end of input,\n"
           "Ctrl+C, a fatal error) still writes the values entered so far.\n",
       .writes = "data file   one row a line, each value in a field of 15 characters with six\n"
                 "            decimals, from -999999.999999 to 9999999.999999; read by\n"
                 "            shapepc and gencomp\n"},
      argc, argv, enter_matrix);
}
