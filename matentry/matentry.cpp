// MATENTRY: the user types a data matrix value by value, looks it over and corrects single
// values, and the matrix is then written to a data-matrix file, one row per line.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/matrix.hpp"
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
    const auto whole = static_cast<float>(textio::round_subscript(column));
    if (whole >= 1 && whole <= columns) return whole;
    screen.text("COLUMN NUMBER MUST BE FROM 1 TO ");
    screen.number(columns);
    screen.end_line();
    if (!(columns >= 1)) return std::nullopt;
  }
}

// Shows every row with its values; a row is shown again after each correction until the user
// answers "N" to the change question.
void review(textio::Matrix& data, float rows, float columns) {
  textio::OutputChannel& screen = textio::console();
  screen.line();
  screen.line("THE DATA MATRIX LOOKS LIKE THIS: ");
  screen.line();
  const int row_passes = textio::loop_count(rows);
  const int column_passes = textio::loop_count(columns);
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

void enter_matrix() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  screen.line("INTERACTIVE DATA-MATRIX CREATION PROGRAM");
  screen.line("=========== =========== ======== =======");
  screen.line();
  screen.line();

  // The file is created (or emptied) now and filled only once the matrix has been looked over.
  const std::string file_name =
      textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE DATA SAVED...");
  textio::open_output(kDataFile, file_name);

  screen.line();
  screen.line("WHAT ARE THE DATA MATRIX DIMENSIONS?");
  const float rows = textio::ask_number(" THE NUMBER OF ROWS IS...");
  const float columns = textio::ask_number(" THE NUMBER OF COLUMNS IS...");
  screen.line();
  screen.line();
  screen.text("BEGIN ENTERING THE DATA FOR THE FILE: ");
  screen.line(file_name);

  textio::Matrix data(rows, columns);
  const int row_passes = textio::loop_count(rows);
  const int column_passes = textio::loop_count(columns);

  screen.line("ENTER ONE ROW AT A TIME, BEGINNING WITH");
  for (int row_pass = 1; row_pass <= row_passes; ++row_pass) {
    const float row = static_cast<float>(row_pass);
    screen.line();
    screen.text("ROW ");
    screen.number(row);
    screen.end_line();
    screen.line();
    for (int column_pass = 1; column_pass <= column_passes; ++column_pass) {
      data(row, static_cast<float>(column_pass)) = ask_value("");
    }
  }

  screen.line();
  screen.line("DO YOU WANT TO DOUBLE CHECK BEFORE SAVING THE DATA?");
  if (textio::ask_text("TYPE Y OR N...") == "Y") {
    bool look_again = true;
    while (look_again) {
      review(data, rows, columns);
      screen.line();
      screen.line("DO YOU WANT ONE FINAL LOOK?");
      look_again = textio::ask_text("TYPE Y OR N...") == "Y";
    }
  }

  screen.line();
  textio::OutputChannel& data_file = textio::output_file(kDataFile);
  for (int row_pass = 1; row_pass <= row_passes; ++row_pass) {
    for (int column_pass = 1; column_pass <= column_passes; ++column_pass) {
      data_file.number(data(static_cast<float>(row_pass), static_cast<float>(column_pass)),
                       kDataField);
    }
    data_file.line(" ");
  }
  // A failing write must be reported before the confirmation says the data are there.
  textio::flush_file(kDataFile);

  screen.text("THE DATA HAVE BEEN WRITTEN TO FILE: ");
  screen.line(file_name);
  screen.line("AS A MATRIX OF NUMBERS.");
  screen.line();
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
