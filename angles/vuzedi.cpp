// VUZEDI: the angle between every eigenvector (row) of one matrix file and every eigenvector of
// another, listed with the sums it comes from on the console and in an output file.
#include <cmath>
#include <string>

#include "textio/arith.hpp"
#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/matrix.hpp"
#include "textio/output_channel.hpp"
#include "textio/program.hpp"

namespace {

constexpr int kFirstMatrixFile = 1;
constexpr int kSecondMatrixFile = 2;
constexpr int kListingFile = 3;

// Degrees per radian as the listing has always used it, held as a float: it is a little below
// 180/pi, so the angles come out slightly off exact degrees (an S of 0.5 gives 60.0001).
constexpr float kDegreesPerRadian = 57.295647f;

constexpr textio::NumericTemplate kAngleField = "####.####";

// Rows 1..rows, columns 1..columns of a matrix file, in row order.
void read_matrix(textio::Matrix& matrix, int file, float rows, float columns) {
  const int row_passes = textio::loop_count(rows);
  const int column_passes = textio::loop_count(columns);
  for (int row = 1; row <= row_passes; ++row) {
    for (int column = 1; column <= column_passes; ++column) {
      matrix(static_cast<float>(row), static_cast<float>(column)) = textio::read_number(file);
    }
  }
}

// The four lines of one pair; the console and the listing file get the same texts.
void write_pair(textio::OutputChannel& out, float first_row, float second_row, float angle,
                float cross_products, float adjusted) {
  out.text("THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR ");
  out.number(first_row);
  out.text(" AND ");
  out.end_line();
  out.text("MATRIX 2, EIGENVECTOR ");
  out.number(second_row);
  out.text(" IS: ");
  out.number(angle, kAngleField);
  out.end_line();
  out.text("WITH THE SUM OF CROSS PRODUCTS EQUAL TO: ");
  out.number(cross_products, kAngleField);
  out.end_line();
  out.text("AND THE ADJUSTED SUM EQUAL TO: ");
  out.number(adjusted, kAngleField);
  out.end_line();
}

void write_file_names(textio::OutputChannel& out, const std::string& first_name,
                      const std::string& second_name) {
  out.text(" ");
  out.text(first_name);
  out.text(" AND ");
  out.text(second_name);
  out.text(" ARE AS FOLLOWS: ");
  out.end_line();
}

void compare_eigenvectors() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  screen.line();
  screen.line("EIGENVECTOR ANGLE ANALYSIS");
  screen.line("=========== ===== ========");
  screen.line();
  screen.line();

  const std::string listing_name = textio::ask_file_name("SPECIFY THE OUTPUT FILE NAME...");
  textio::open_output(kListingFile, listing_name);
  textio::OutputChannel& listing = textio::output_file(kListingFile);
  // The file gets a line of one blank wherever the console gets an empty line.
  listing.line(" ");
  listing.line("EIGENVECTOR ANGLE ANALYSIS ");
  listing.line("=========== ===== ========");
  screen.line();
  screen.line();
  listing.line(" ");
  listing.line(" ");

  const std::string first_name =
      textio::ask_file_name("SPECIFY THE FILE WITH THE FIRST SET OF EIGENVECTORS...");
  screen.line("SPECIFY THE DIMENSIONS OF THIS MATRIX...");
  const float first_rows = textio::ask_number(" NUMBER OF EIGENVECTORS (ROWS)...");
  const float first_columns = textio::ask_number(" NUMBER OF VARIABLES (COLUMNS)...");

  const std::string second_name =
      textio::ask_file_name("SPECIFY THE FILE WITH THE SECOND MATRIX...");
  screen.line("SPECIFY THE DIMENSIONS OF THIS MATRIX...");
  const float second_rows = textio::ask_number(" NUMBER OF EIGENVECTORS (ROWS)...");
  screen.line(" NUMBER OF VARIABLES (COLUMNS)...");
  const float second_columns = textio::ask_number(" [THIS MUST BE EQUAL TO THE FIRST MATRIX!]...");

  textio::open_input(kFirstMatrixFile, first_name);
  textio::require_memory(textio::matrix_bytes(first_rows, first_columns) +
                         textio::matrix_bytes(second_rows, second_columns));
  textio::Matrix first(first_rows, first_columns);
  textio::Matrix second(second_rows, second_columns);
  read_matrix(first, kFirstMatrixFile, first_rows, first_columns);
  textio::open_input(kSecondMatrixFile, second_name);
  read_matrix(second, kSecondMatrixFile, second_rows, second_columns);

  screen.line();
  screen.line();
  screen.line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES:");
  write_file_names(screen, first_name, second_name);
  screen.line();
  listing.line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES: ");
  write_file_names(listing, first_name, second_name);
  listing.line(" ");

  const int first_passes = textio::loop_count(first_rows);
  const int second_passes = textio::loop_count(second_rows);
  const int variable_passes = textio::loop_count(first_columns);
  for (int first_pass = 1; first_pass <= first_passes; ++first_pass) {
    const float i = static_cast<float>(first_pass);
    for (int second_pass = 1; second_pass <= second_passes; ++second_pass) {
      const float j = static_cast<float>(second_pass);

      // The sums run over the first matrix's variables: a second matrix with fewer columns fails
      // at its first missing subscript. The vectors are taken to be of unit length.
      float cross_products = 0;
      for (int variable = 1; variable <= variable_passes; ++variable) {
        const auto k = static_cast<float>(variable);
        cross_products =
            textio::store(static_cast<double>(first(i, k)) * second(j, k) + cross_products);
      }

      // A sum of 1 or more (rounding, or vectors longer than 1) is held just below 1 so that the
      // arcsine stays defined; the sign of an eigenvector does not matter.
      float adjusted = cross_products;
      if (static_cast<double>(adjusted) * adjusted >= 1) adjusted = 0.99999f;
      adjusted = std::fabs(adjusted);

      // 90 degrees less the arcsine of the adjusted sum, as one expression.
      const double cosine = textio::square_root(1 - static_cast<double>(adjusted) * adjusted);
      const float angle = textio::store(90 - textio::arctangent(textio::divide(adjusted, cosine)) *
                                                 kDegreesPerRadian);

      screen.line();
      write_pair(screen, i, j, angle, cross_products, adjusted);
      screen.line();
      listing.line(" ");
      write_pair(listing, i, j, angle, cross_products, adjusted);
      listing.line(" ");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return textio::run_program(
      {.name = "VUZEDI",
       .command = "vuzedi",
       .purpose = "The angles between the eigenvectors of two matrix files.",
       .description =
           "Reads two matrices of eigenvectors, one eigenvector a row and one variable a\n"
           "column, and lists for every eigenvector of the first and every eigenvector\n"
           "of the second the sum of their cross products, the adjusted sum and the\n"
           "angle between them in degrees, on the console and in the output file. The\n"
           "analyses show their eigenvectors without saving them: type them with\n"
           "matentry.\n",
       .reads = "first matrix    R1 eigenvectors of C values, row by row\n"
                "second matrix   R2 eigenvectors of at least C values, row by row\n",
       .writes = "output file     the listing shown on the console: a named file or LPT1:\n"},
      argc, argv, compare_eigenvectors);
}
