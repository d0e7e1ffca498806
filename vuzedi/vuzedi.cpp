// VUZEDI: the angle between every eigenvector (row) of one matrix file and every eigenvector of
// another, listed with the sums it comes from on the console and in an output file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/arith.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"
#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/output_channel.hpp"
#include "textio/parallel_writer.hpp"
#include "textio/program.hpp"
#include "vuzedi/cross_products.hpp"

namespace {

constexpr int kFirstMatrixFile = 1;
constexpr int kSecondMatrixFile = 2;
constexpr int kListingFile = 3;

// Degrees per radian as the listing has always used it, held as a float: it is a little below
// 180/pi, so the angles come out slightly off exact degrees (an S of 0.5 gives 60.0001).
constexpr float kDegreesPerRadian = 57.295647f;

constexpr textio::NumericTemplate kAngleField = "####.####";

// Pairs whose sums are formed and listed together: a megabyte of sums at a time.
constexpr std::int64_t kPairsPerBlock = 1 << 18;

struct MatrixFile {
  std::string name;
  float rows = 0;
  float columns = 0;
};

// Rows 1..rows, columns 1..columns of a matrix file, in row order, a row at a time.
void read_matrix(numeric::Matrix& matrix, int file, const MatrixFile& source) {
  const int row_passes = numeric::loop_count(source.rows);
  const auto column_passes = static_cast<std::size_t>(numeric::loop_count(source.columns));
  textio::expect_numbers(file, static_cast<std::uint64_t>(row_passes) * column_passes);
  for (int row = 1; row <= row_passes; ++row) {
    float* values = matrix.row(row) + 1;
    if (textio::read_numbers(file, values, column_passes) < column_passes) {
      textio::read_number(file);  // raises the failure that stopped the row
    }
  }
}

// The four lines of one pair; the console and the listing file get the same texts.
template <class Out>
void write_pair(Out& out, float first_row, float second_row, float angle, float cross_products,
                float adjusted) {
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

void write_banner(textio::OutputChannel& screen) {
  textio::clear_screen();
  screen.line();
  screen.line("EIGENVECTOR ANGLE ANALYSIS");
  screen.line("=========== ===== ========");
  screen.line();
  screen.line();
}

// The file gets a line of one blank wherever the console gets an empty line.
void write_listing_heading(textio::OutputChannel& screen, textio::OutputChannel& listing) {
  listing.line(" ");
  listing.line("EIGENVECTOR ANGLE ANALYSIS ");
  listing.line("=========== ===== ========");
  screen.line();
  screen.line();
  listing.line(" ");
  listing.line(" ");
}

MatrixFile ask_first_matrix() {
  MatrixFile file;
  file.name = textio::ask_file_name("SPECIFY THE FILE WITH THE FIRST SET OF EIGENVECTORS...");
  textio::console().line("SPECIFY THE DIMENSIONS OF THIS MATRIX...");
  file.rows = textio::ask_number(" NUMBER OF EIGENVECTORS (ROWS)...");
  file.columns = textio::ask_number(" NUMBER OF VARIABLES (COLUMNS)...");
  return file;
}

MatrixFile ask_second_matrix() {
  MatrixFile file;
  file.name = textio::ask_file_name("SPECIFY THE FILE WITH THE SECOND MATRIX...");
  textio::console().line("SPECIFY THE DIMENSIONS OF THIS MATRIX...");
  file.rows = textio::ask_number(" NUMBER OF EIGENVECTORS (ROWS)...");
  textio::console().line(" NUMBER OF VARIABLES (COLUMNS)...");
  file.columns = textio::ask_number(" [THIS MUST BE EQUAL TO THE FIRST MATRIX!]...");
  return file;
}

void write_comparison_heading(textio::OutputChannel& screen, textio::OutputChannel& listing,
                              const MatrixFile& first, const MatrixFile& second) {
  screen.line();
  screen.line();
  screen.line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES:");
  write_file_names(screen, first.name, second.name);
  screen.line();
  listing.line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES: ");
  write_file_names(listing, first.name, second.name);
  listing.line(" ");
}

// The sums run over the first matrix's variables: a second matrix with fewer columns fails at
// the first pair, at its first missing subscript, after the terms before it (which may already
// overflow).
void require_second_columns(const numeric::Matrix& first, const numeric::Matrix& second,
                            int variables) {
  if (variables <= second.last_col()) return;
  float cross_products = 0;
  for (int k = 1; k <= second.last_col(); ++k) {
    cross_products =
        numeric::store(static_cast<double>(first.at(1, k)) * second.at(1, k) + cross_products);
  }
  numeric::fatal(numeric::msg::subscript_out_of_range);
}

struct PairValues {
  float angle;
  float adjusted;
};

// A sum of 1 or more (rounding, or vectors longer than 1) is held just below 1 so that the
// arcsine stays defined; the sign of an eigenvector does not matter. The angle is 90 degrees
// less the arcsine of the adjusted sum, as one expression.
PairValues angle_of(float cross_products) {
  float adjusted = cross_products;
  if (static_cast<double>(adjusted) * adjusted >= 1) adjusted = 0.99999f;
  adjusted = std::fabs(adjusted);
  const double cosine = numeric::square_root(1 - static_cast<double>(adjusted) * adjusted);
  const float angle = numeric::store(90 - numeric::arctangent(numeric::divide(adjusted, cosine)) *
                                              kDegreesPerRadian);
  return {angle, adjusted};
}

// Lists pairs 0..count-1 of a block (pair p is first row first_row + p / eigenvectors against
// second row p % eigenvectors + 1) on the console and in the listing.
void list_pairs(textio::OutputChannel& screen, textio::OutputChannel& listing,
                const std::vector<float>& sums, int first_row, int eigenvectors,
                std::int64_t count) {
  auto pair = [&](std::int64_t p, auto& out, std::string_view spacer) {
    const float i = static_cast<float>(first_row + p / eigenvectors);
    const float j = static_cast<float>(p % eigenvectors + 1);
    const float cross_products = sums[static_cast<std::size_t>(p)];
    const PairValues values = angle_of(cross_products);
    out.line(spacer);
    write_pair(out, i, j, values.angle, cross_products, values.adjusted);
    out.line(spacer);
  };
  textio::write_items(screen, count, [&](std::int64_t p, auto& out) { pair(p, out, ""); });
  textio::write_items(listing, count, [&](std::int64_t p, auto& out) { pair(p, out, " "); });
}

// Every eigenvector of the first set against every eigenvector of the second, in that order,
// a block of first-set rows at a time. A sum beyond the float range stops the listing at its
// pair with "Overflow", after the pairs before it.
void compare_all_pairs(textio::OutputChannel& screen, textio::OutputChannel& listing,
                       const numeric::Matrix& first, const numeric::Matrix& second,
                       const MatrixFile& first_file, const MatrixFile& second_file) {
  const int first_passes = numeric::loop_count(first_file.rows);
  const int second_passes = numeric::loop_count(second_file.rows);
  const int variables = numeric::loop_count(first_file.columns);
  if (first_passes == 0 || second_passes == 0) return;
  require_second_columns(first, second, variables);

  const std::vector<float> second_columns =
      vuzedi::variables_by_row(second, second_passes, variables);
  const int rows_per_block =
      static_cast<int>(std::clamp<std::int64_t>(kPairsPerBlock / second_passes, 1, first_passes));
  std::vector<float> sums;
  for (int first_row = 1; first_row <= first_passes; first_row += rows_per_block) {
    const int rows = std::min(rows_per_block, first_passes - first_row + 1);
    vuzedi::form_cross_products(first, second_columns, first_row, rows, second_passes, variables,
                                sums);
    const auto overflow =
        std::find_if(sums.begin(), sums.end(), [](float sum) { return !std::isfinite(sum); });
    list_pairs(screen, listing, sums, first_row, second_passes, overflow - sums.begin());
    if (overflow != sums.end()) numeric::fatal(numeric::msg::overflow);
  }
}

void compare_eigenvectors() {
  textio::OutputChannel& screen = textio::console();
  write_banner(screen);

  const std::string listing_name = textio::ask_file_name("SPECIFY THE OUTPUT FILE NAME...");
  textio::open_output(kListingFile, listing_name);
  textio::OutputChannel& listing = textio::output_file(kListingFile);
  write_listing_heading(screen, listing);

  const MatrixFile first_file = ask_first_matrix();
  const MatrixFile second_file = ask_second_matrix();

  textio::open_input(kFirstMatrixFile, first_file.name);
  // The matrices, the second's columns laid out by variable, and one block of sums.
  numeric::require_memory(numeric::matrix_bytes(first_file.rows, first_file.columns) +
                          2 * numeric::matrix_bytes(second_file.rows, second_file.columns) +
                          kPairsPerBlock * sizeof(float));
  numeric::Matrix first(first_file.rows, first_file.columns);
  numeric::Matrix second(second_file.rows, second_file.columns);
  read_matrix(first, kFirstMatrixFile, first_file);
  textio::open_input(kSecondMatrixFile, second_file.name);
  read_matrix(second, kSecondMatrixFile, second_file);

  write_comparison_heading(screen, listing, first_file, second_file);
  compare_all_pairs(screen, listing, first, second, first_file, second_file);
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
           "angle between them in degrees, on the console and in the output file.\n"
           "sizepca export eigenvectors --matrix writes the eigenvectors of a SHAPEPC or\n"
           "GENCOMP report in this layout (or type them with matentry).\n",
       .reads = "first matrix    R1 eigenvectors of C values, row by row\n"
                "second matrix   R2 eigenvectors of at least C values, row by row\n",
       .writes = "output file     the listing shown on the console: a named file or LPT1:\n"},
      argc, argv, compare_eigenvectors);
}
