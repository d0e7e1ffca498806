// VUZEDI run as a user runs it: two eigenvector files in a directory of its own, the answers on
// standard input, the console transcript and the listing file compared with what the dialogue
// and the listing layout say they hold.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/transcript.hpp"
#include "textio/number_format.hpp"

namespace {

using testing_support::expect_fatal;
using testing_support::RunResult;
using testing_support::TempDir;

using testing_support::Lines;

// Console lines end in a bare line feed and listing lines in CR LF, so the ending is fixed once
// here and the helpers that add lines need not know which output they build.
Lines console() {
  return Lines("\n");
}
Lines listing() {
  return Lines("\r\n");
}

// One pair as the listing shows it: the angle, the sum of cross products and the adjusted sum
// through "####.####".
struct Pair {
  // Row numbers counted from 1, as the listing prints them, not C++ indices.
  int first, second;
  // Kept as finished text, leading blanks included: the template is nine characters wide, so 90 is
  // "  90.0000". Comparing text rather than values also lets a case expect "-0.0000", which as a
  // number would equal zero.
  std::string angle, cross_products, adjusted;
};

// The free format puts a blank on each side of a positive number: 1 becomes " 1 ". Joined to the
// blanks in the sentence this gives "EIGENVECTOR  1  AND" with two blanks on either side, so the
// surrounding text must keep its own.
std::string free(int value) {
  return textio::free_format(static_cast<float>(value));
}

// Appends to the caller's text, so console and listing share one wording and differ only in the
// line ending that `out` carries. The first line ends with a blank after AND.
void pair_lines(Lines& out, const Pair& pair) {
  out.line("THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR " + free(pair.first) + " AND ")
      .line("MATRIX 2, EIGENVECTOR " + free(pair.second) + " IS: " + pair.angle)
      .line("WITH THE SUM OF CROSS PRODUCTS EQUAL TO: " + pair.cross_products)
      .line("AND THE ADJUSTED SUM EQUAL TO: " + pair.adjusted);
}

// The console from the banner through the last question.
Lines questions() {
  // Seven prompts, one for each answer that run() types. The answers do not appear, because the
  // transcript holds only what the program writes. The last question is split over two lines, and
  // only its second half is a prompt, which ends in "? ".
  Lines screen = console();
  screen.line()
      .line("EIGENVECTOR ANGLE ANALYSIS")
      .line("=========== ===== ========")
      .line()
      .line()
      .prompt("SPECIFY THE OUTPUT FILE NAME...")
      .line()
      .line()
      .prompt("SPECIFY THE FILE WITH THE FIRST SET OF EIGENVECTORS...")
      .line("SPECIFY THE DIMENSIONS OF THIS MATRIX...")
      .prompt(" NUMBER OF EIGENVECTORS (ROWS)...")
      .prompt(" NUMBER OF VARIABLES (COLUMNS)...")
      .prompt("SPECIFY THE FILE WITH THE SECOND MATRIX...")
      .line("SPECIFY THE DIMENSIONS OF THIS MATRIX...")
      .prompt(" NUMBER OF EIGENVECTORS (ROWS)...")
      .line(" NUMBER OF VARIABLES (COLUMNS)...")
      .prompt(" [THIS MUST BE EQUAL TO THE FIRST MATRIX!]...");
  return screen;
}

// The names appear as they were typed, and the blank after the colon is part of the line on both
// console and listing.
std::string names_line(std::string_view first, std::string_view second) {
  return " " + std::string(first) + " AND " + std::string(second) + " ARE AS FOLLOWS: ";
}

// The console up to the first pair.
Lines console_heading(std::string_view first, std::string_view second) {
  // Builds on questions(), since the program asks for everything before it prints a result. On the
  // console the title line ends at its colon; the listing has a blank after it, so the two
  // headings cannot share that line.
  Lines screen = questions();
  screen.line()
      .line()
      .line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES:")
      .line(names_line(first, second))
      .line();
  return screen;
}

// The whole expected transcript of a successful run. With no pairs the loop adds nothing and the
// heading alone remains.
std::string console_listing(std::string_view first, std::string_view second,
                            const std::vector<Pair>& pairs) {
  Lines screen = console_heading(first, second);
  for (const Pair& pair : pairs) {
    // Each pair brings its own empty line before and after, so two empty lines stand between
    // neighbouring pairs and one ends the transcript.
    screen.line();
    pair_lines(screen, pair);
    screen.line();
  }
  return screen.str();
}

// The listing file's heading, written as soon as it is opened; a line of one blank stands for
// each empty console line.
Lines file_heading() {
  // Trailing blanks matter here: the title has one, the row of equals signs has none. This much is
  // expected in the file even when a run fails before any matrix is compared.
  Lines file = listing();
  file.line(" ")
      .line("EIGENVECTOR ANGLE ANALYSIS ")
      .line("=========== ===== ========")
      .line(" ")
      .line(" ");
  return file;
}

// No blank lines are added before the title, because file_heading() already ends with the two that
// the console prints at this point.
Lines file_names_heading(std::string_view first, std::string_view second) {
  Lines file = file_heading();
  file.line("THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES: ")
      .line(names_line(first, second))
      .line(" ");
  return file;
}

// Follows console_listing() step for step, with " " where the console has an empty line, so a
// change in the layout of pairs has to be made in both.
std::string file_listing(std::string_view first, std::string_view second,
                         const std::vector<Pair>& pairs) {
  Lines file = file_names_heading(first, second);
  for (const Pair& pair : pairs) {
    file.line(" ");
    pair_lines(file, pair);
    file.line(" ");
  }
  return file.str();
}

// Everything is text because it is typed as an answer, which lets a case give "0" or "-1" as a
// count. The counts have no default and are typed as empty answers if left out. Tests set members
// by name, and C++ requires those names in the order declared here.
struct Matrices {
  std::string first_name = "A.MAT", first_rows, first_columns;
  std::string second_name = "B.MAT", second_rows, second_columns;
  std::string output_name = "ANGLES.TXT";
};

RunResult run(const TempDir& dir, const Matrices& m,
              const std::map<std::string, std::string>& environment = {}) {
  // The order is that of the questions, not of the struct: the output name is asked first although
  // it is declared last. A change in the dialogue needs the same change here and in questions().
  const std::string typed =
      testing_support::answers_text({m.output_name, m.first_name, m.first_rows, m.first_columns,
                                     m.second_name, m.second_rows, m.second_columns});
  return testing_support::run_program("vuzedi", typed, dir.path(), environment);
}

// Both texts are spelled out as literals instead of being built by the helpers, so a mistake in a
// helper shows up as a disagreement between this test and the ones that use it. The sum is 1*0 +
// 0*1 = 0, hence 90 degrees.
TEST(VuzediListing, OrthogonalVectorsOnConsoleAndInTheFile) {
  TempDir dir;
  dir.write("A.MAT", "1 0\r\n");
  dir.write("B.MAT", "0 1\r\n");
  const RunResult result = run(
      dir, {.first_rows = "1", .first_columns = "2", .second_rows = "1", .second_columns = "2"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output,
            "\n"
            "EIGENVECTOR ANGLE ANALYSIS\n"
            "=========== ===== ========\n"
            "\n"
            "\n"
            "SPECIFY THE OUTPUT FILE NAME...? \n"
            "\n"
            "\n"
            "SPECIFY THE FILE WITH THE FIRST SET OF EIGENVECTORS...? \n"
            "SPECIFY THE DIMENSIONS OF THIS MATRIX...\n"
            " NUMBER OF EIGENVECTORS (ROWS)...? \n"
            " NUMBER OF VARIABLES (COLUMNS)...? \n"
            "SPECIFY THE FILE WITH THE SECOND MATRIX...? \n"
            "SPECIFY THE DIMENSIONS OF THIS MATRIX...\n"
            " NUMBER OF EIGENVECTORS (ROWS)...? \n"
            " NUMBER OF VARIABLES (COLUMNS)...\n"
            " [THIS MUST BE EQUAL TO THE FIRST MATRIX!]...? \n"
            "\n"
            "\n"
            "THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES:\n"
            " A.MAT AND B.MAT ARE AS FOLLOWS: \n"
            "\n"
            "\n"
            "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR  1  AND \n"
            "MATRIX 2, EIGENVECTOR  1  IS:   90.0000\n"
            "WITH THE SUM OF CROSS PRODUCTS EQUAL TO:    0.0000\n"
            "AND THE ADJUSTED SUM EQUAL TO:    0.0000\n"
            "\n");
  EXPECT_EQ(dir.read("ANGLES.TXT"),
            " \r\n"
            "EIGENVECTOR ANGLE ANALYSIS \r\n"
            "=========== ===== ========\r\n"
            " \r\n"
            " \r\n"
            "THE VUZEDI BETWEEN THE EIGENVECTORS IN THE FILES: \r\n"
            " A.MAT AND B.MAT ARE AS FOLLOWS: \r\n"
            " \r\n"
            " \r\n"
            "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR  1  AND \r\n"
            "MATRIX 2, EIGENVECTOR  1  IS:   90.0000\r\n"
            "WITH THE SUM OF CROSS PRODUCTS EQUAL TO:    0.0000\r\n"
            "AND THE ADJUSTED SUM EQUAL TO:    0.0000\r\n"
            " \r\n");
}

// One row for each matrix, with `columns` answered for both. The name becomes part of the test's
// name, so it must be unique and use only letters, digits and underscores.
struct AngleCase {
  std::string name;
  std::string columns;
  std::string first_vector, second_vector;
  std::string angle, cross_products, adjusted;
};

// GoogleTest finds this through the parameter's namespace and prints the case name in place of the
// raw bytes of the struct. It has to stay in the same namespace as AngleCase.
void PrintTo(const AngleCase& c, std::ostream* out) {
  *out << c.name;
}

class VuzediAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(VuzediAngle, OnePairOfVectors) {
  const AngleCase& c = GetParam();
  TempDir dir;
  dir.write("A.MAT", c.first_vector + "\r\n");
  dir.write("B.MAT", c.second_vector + "\r\n");
  const RunResult result = run(dir, {.first_rows = "1",
                                     .first_columns = c.columns,
                                     .second_rows = "1",
                                     .second_columns = c.columns});
  const std::vector<Pair> pairs = {{1, 1, c.angle, c.cross_products, c.adjusted}};
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, console_listing("A.MAT", "B.MAT", pairs));
  EXPECT_EQ(dir.read("ANGLES.TXT"), file_listing("A.MAT", "B.MAT", pairs));
}

// The angle is 90 less the arcsine of the adjusted sum times 57.295647 (a float a little below
// 180/pi), so a sum of 0.5 gives 60.0001; a sum whose square is 1 or more is held at 0.99999.
INSTANTIATE_TEST_SUITE_P(
    Cases, VuzediAngle,
    testing::Values(
        AngleCase{"Orthogonal", "2", "1 0", "0 1", "  90.0000", "   0.0000", "   0.0000"},
        AngleCase{"NegativeHalf", "2", "1 0", "-0.5 0.8", "  60.0001", "  -0.5000", "   0.5000"},
        AngleCase{"ExactlyOne", "2", "1 0", "1 0", "   0.2566", "   1.0000", "   1.0000"},
        AngleCase{"JustAboveOne", "2", "1.0000001 0", "1 0", "   0.2566", "   1.0000", "   1.0000"},
        AngleCase{"LargestBelowOne", "2", "0.99999994 0", "1 0", "   0.0200", "   1.0000",
                  "   1.0000"},
        AngleCase{"LongerThanUnit", "2", "2 0", "3 0", "   0.2566", "   6.0000", "   1.0000"},
        AngleCase{"LongerThanUnitOpposite", "2", "-2 0", "3 0", "   0.2566", "  -6.0000",
                  "   1.0000"},
        AngleCase{"TwoVariables", "2", "0.6 0.8", "0.8 0.6", "  16.2604", "   0.9600", "   0.9600"},
        AngleCase{"ThreeVariables", "3", "0.48 0.6 0.64", "0.6 -0.8 0", "  78.9305", "  -0.1920",
                  "   0.1920"},
        // The single-precision sum leaves a tiny negative residue: its sign shows.
        AngleCase{"ResidueOfOrthogonal", "3", "0.48 0.6 0.64", "0.8 0 -0.6", "  90.0000",
                  "  -0.0000", "   0.0000"}),
    [](const testing::TestParamInfo<AngleCase>& param_info) { return param_info.param.name; });

TEST(VuzediListing, FileComparedWithItselfListsEveryPairInOrder) {
  TempDir dir;
  dir.write("E.MAT", "1 0\r\n0 1\r\n");
  const RunResult result = run(dir, {.first_name = "E.MAT",
                                     .first_rows = "2",
                                     .first_columns = "2",
                                     .second_name = "E.MAT",
                                     .second_rows = "2",
                                     .second_columns = "2"});
  const std::vector<Pair> pairs = {{1, 1, "   0.2566", "   1.0000", "   1.0000"},
                                   {1, 2, "  90.0000", "   0.0000", "   0.0000"},
                                   {2, 1, "  90.0000", "   0.0000", "   0.0000"},
                                   {2, 2, "   0.2566", "   1.0000", "   1.0000"}};
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, console_listing("E.MAT", "E.MAT", pairs));
  EXPECT_EQ(dir.read("ANGLES.TXT"), file_listing("E.MAT", "E.MAT", pairs));
}

TEST(VuzediListing, WiderSecondMatrixIsReadWholeAndSummedOverTheFirstsColumns) {
  // Three numbers per row are read from the second file; only the first two enter the sums.
  TempDir dir;
  dir.write("A.MAT", "1 0\r\n");
  // The nines reveal a wrong row length. Reading two numbers per row would make the second row "9
  // 0.5" and its sum 9; reading three makes it "0.5 0 9", whose first two columns give 0.5 and
  // 60.0001 degrees.
  dir.write("B.MAT", "0 1 9\r\n0.5 0 9\r\n");
  const RunResult result = run(
      dir, {.first_rows = "1", .first_columns = "2", .second_rows = "2", .second_columns = "3"});
  const std::vector<Pair> pairs = {{1, 1, "  90.0000", "   0.0000", "   0.0000"},
                                   {1, 2, "  60.0001", "   0.5000", "   0.5000"}};
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, console_listing("A.MAT", "B.MAT", pairs));
  EXPECT_EQ(dir.read("ANGLES.TXT"), file_listing("A.MAT", "B.MAT", pairs));
}

TEST(VuzediListing, NoEigenvectorsGiveTheHeadingsOnly) {
  // Either count being zero leaves no pair to list, and this is a normal end with status 0, unlike
  // a negative count. Each pass has a fresh directory, so a listing left by the first cannot
  // satisfy the second.
  for (const auto& [first_rows, second_rows] : {std::pair{"0", "1"}, std::pair{"1", "0"}}) {
    SCOPED_TRACE(std::string("rows ") + first_rows + " and " + second_rows);
    TempDir dir;
    dir.write("A.MAT", "1 0\r\n");
    dir.write("B.MAT", "0 1\r\n");
    const RunResult result = run(dir, {.first_rows = first_rows,
                                       .first_columns = "2",
                                       .second_rows = second_rows,
                                       .second_columns = "2"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, console_listing("A.MAT", "B.MAT", {}));
    EXPECT_EQ(dir.read("ANGLES.TXT"), file_listing("A.MAT", "B.MAT", {}));
  }
}

// The output name LPT1: sends the listing to the path in SIZEPCA_PRINTER, with the same bytes a
// named file would get. The sum is -0.5, but the angle comes from the adjusted 0.5, so it is
// 60.0001 and not near 120.
TEST(VuzediListing, PrinterGetsTheListing) {
  TempDir dir;
  dir.write("A.MAT", "1 0\r\n");
  dir.write("B.MAT", "-0.5 0.8\r\n");
  const std::string printer = (dir / "printer.out").string();
  const RunResult result = run(dir,
                               {.first_rows = "1",
                                .first_columns = "2",
                                .second_rows = "1",
                                .second_columns = "2",
                                .output_name = "LPT1:"},
                               {{"SIZEPCA_PRINTER", printer}});
  const std::vector<Pair> pairs = {{1, 1, "  60.0001", "  -0.5000", "   0.5000"}};
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, console_listing("A.MAT", "B.MAT", pairs));
  EXPECT_EQ(dir.read("printer.out"), file_listing("A.MAT", "B.MAT", pairs));
  // A file of this name would mean the device name had been opened as an ordinary file.
  EXPECT_FALSE(dir.exists("LPT1:"));
}

// Failures: the fatal-error report after the questions (or after the listing heading, once both
// files have been read), exit status 255, and the listing file holding what was written before.
struct FailureCase {
  std::string name;
  const char* first;   // A.MAT's content
  // Only this one may be null; the content of A.MAT is written without a check.
  const char* second;  // B.MAT's content; nullptr for no such file
  Matrices dimensions;
  std::string message;
  // Selects the expected text for console and listing together, since both headings are written at
  // the same stage.
  bool both_read;  // the listing heading with the two names was written
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class VuzediFailure : public testing::TestWithParam<FailureCase> {};

// The listing is read after the program has stopped, so the test also requires that lines written
// before the error reached the file.
TEST_P(VuzediFailure, FatalReportAfterWhatWasWritten) {
  const FailureCase& c = GetParam();
  TempDir dir;
  dir.write("A.MAT", c.first);
  if (c.second != nullptr) dir.write("B.MAT", c.second);
  const RunResult result = run(dir, c.dimensions);
  const Lines before = c.both_read ? console_heading("A.MAT", "B.MAT") : questions();
  expect_fatal(result, before.str(), c.message, "VUZEDI");
  const Lines listed = c.both_read ? file_names_heading("A.MAT", "B.MAT") : file_heading();
  EXPECT_EQ(dir.read("ANGLES.TXT"), listed.str());
}

// Every case gets through all the questions first, even when a file is missing. ShortFirstFile
// asks for 2 x 2 = 4 numbers from a file holding three, so the fourth read meets the end. Only
// NarrowerSecondMatrix gets as far as the names heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, VuzediFailure,
    testing::Values(
        // Both files are read, the listing heading is written, and the sum over the first
        // matrix's three variables runs past the second matrix's two columns.
        FailureCase{
            "NarrowerSecondMatrix",
            "1 0 0\r\n",
            "0 1\r\n",
            {.first_rows = "1", .first_columns = "3", .second_rows = "1", .second_columns = "2"},
            "Subscript out of range",
            true},
        FailureCase{
            "MissingSecondFile",
            "1 0\r\n",
            nullptr,
            {.first_rows = "1", .first_columns = "2", .second_rows = "1", .second_columns = "2"},
            "File not found",
            false},
        FailureCase{
            "ShortFirstFile",
            "1 0\r\n0\r\n",
            "0 1\r\n",
            {.first_rows = "2", .first_columns = "2", .second_rows = "1", .second_columns = "2"},
            "Input past end of file",
            false},
        // A negative count stops before the second file is read.
        FailureCase{
            "NegativeCount",
            "1 0\r\n",
            "0 1\r\n",
            {.first_rows = "1", .first_columns = "2", .second_rows = "-1", .second_columns = "2"},
            "Subscript out of range",
            false}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.name; });

}  // namespace
