// MATENTRY run as a user runs it: the answers typed at its prompts on standard input, the
// console transcript and the data-matrix file compared with what the dialogue and the file
// layout say they hold.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/transcript.hpp"
#include "textio/number_format.hpp"
#include "textio/number_reader.hpp"

namespace {

using testing_support::expect_fatal;
using testing_support::RunResult;
using testing_support::TempDir;

using Console = testing_support::Lines;

// The result carries its own sign position and closing blank, so "ROW " + free(1) gives "ROW  1 ",
// with two blanks before the digit and one after it.
std::string free(float value) {
  return textio::free_format(value);
}

// The pieces of the dialogue, in the order a run shows them.

Console opening(std::string_view file_name) {
  // Each prompt shows its text, a question mark and a blank, and the line ends there because the
  // typed answers are not echoed: prompt("") stands for "? \n".
  Console screen;
  screen.line("INTERACTIVE DATA-MATRIX CREATION PROGRAM")
      .line("=========== =========== ======== =======")
      .line()
      .line()
      .prompt("SPECIFY THE FILE WHERE YOU WANT THE DATA SAVED...")
      .line()
      .line("WHAT ARE THE DATA MATRIX DIMENSIONS?")
      .prompt(" THE NUMBER OF ROWS IS...")
      .prompt(" THE NUMBER OF COLUMNS IS...")
      .line()
      .line()
      .line("BEGIN ENTERING THE DATA FOR THE FILE: " + std::string(file_name))
      .line("ENTER ONE ROW AT A TIME, BEGINNING WITH");
  return screen;
}

// A row with no columns still gets its heading and both blank lines, just no prompts.
void entry_row(Console& screen, int row, int columns) {
  screen.line().line("ROW " + free(static_cast<float>(row))).line();
  for (int j = 0; j < columns; ++j) screen.prompt("");
}

// Holds the question only. What the caller appends next depends on the typed answer:
// review_heading() after "Y", written() after anything else.
void double_check(Console& screen) {
  screen.line()
      .line("DO YOU WANT TO DOUBLE CHECK BEFORE SAVING THE DATA?")
      .prompt("TYPE Y OR N...");
}

// Appears once for each pass over the matrix. A row shown again after a correction does not repeat
// it.
void review_heading(Console& screen) {
  screen.line().line("THE DATA MATRIX LOOKS LIKE THIS: ").line();
}

// A row on display, up to the change question.
void shown_row(Console& screen, int row, const std::vector<float>& values) {
  screen.line("ROW " + free(static_cast<float>(row)) + " CONSISTS OF: ").line();
  for (std::size_t j = 0; j < values.size(); ++j) {
    // Columns are numbered from 1 on screen, hence j + 1. With the blanks of both numbers, the
    // second value 2.5 reads "COLUMN #:  2  IS  2.5 ".
    screen.line("COLUMN #: " + free(static_cast<float>(j + 1)) + " IS " + free(values[j]));
  }
  screen.line().line("DO YOU WANT TO CHANGE ANY VALUES?").prompt("TYPE Y OR N...");
}

// The blank line that follows "N" at the change question; the next row, or the final look, comes
// after it.
void row_kept(Console& screen) {
  screen.line();
}

// Covers a correction whose column and value are both accepted at the first try. Tests with
// refused answers build this stretch line by line instead. The closing blank line precedes the row
// being shown again.
void correction(Console& screen) {
  screen.line().prompt("ENTER THE COLUMN NUMBER...").prompt("ENTER THE NEW VALUE...").line();
}

// "Y" here starts another pass from review_heading(), after which this question is asked again;
// any other answer leads to written().
void final_look(Console& screen) {
  screen.line().line("DO YOU WANT ONE FINAL LOOK?").prompt("TYPE Y OR N...");
}

void written(Console& screen, std::string_view file_name) {
  screen.line()
      .line("THE DATA HAVE BEEN WRITTEN TO FILE: " + std::string(file_name))
      .line("AS A MATRIX OF NUMBERS.")
      .line();
}

// A line of the data-matrix file: the 15-character fields, one blank, CR LF.
std::string data_line(const std::vector<float>& values) {
  // The template has 8 places, the point and 6 decimals, which makes the 15 characters. An empty
  // row yields just the blank and the line end.
  std::string line;
  for (float value : values) line += textio::template_format(value, "########.######");
  return line + " \r\n";
}

std::string data_file(const std::vector<std::vector<float>>& rows) {
  std::string file;
  for (const auto& row : rows) file += data_line(row);
  return file;
}

// The program runs inside the temporary directory, so a plain file name typed at the first prompt
// can be read back with dir.read().
RunResult run(const TempDir& dir, const std::vector<std::string>& typed) {
  return testing_support::run_program("matentry", testing_support::answers_text(typed), dir.path());
}

// Spelled out as literals rather than through the helpers above, so a mistake in those helpers
// cannot hide a wrong transcript here.
TEST(MatentryExample, TwoRowsOfThreeByteForByte) {
  TempDir dir;
  // Ten answers for ten prompts: the file, two dimensions, six values row by row, and "N" at the
  // double check, which skips the review.
  const RunResult result =
      run(dir, {"DATA.TXT", "2", "3", "1", "2.5", "10", "0.5", "3", "12.25", "N"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "INTERACTIVE DATA-MATRIX CREATION PROGRAM\n"
            "=========== =========== ======== =======\n"
            "\n"
            "\n"
            "SPECIFY THE FILE WHERE YOU WANT THE DATA SAVED...? \n"
            "\n"
            "WHAT ARE THE DATA MATRIX DIMENSIONS?\n"
            " THE NUMBER OF ROWS IS...? \n"
            " THE NUMBER OF COLUMNS IS...? \n"
            "\n"
            "\n"
            "BEGIN ENTERING THE DATA FOR THE FILE: DATA.TXT\n"
            "ENTER ONE ROW AT A TIME, BEGINNING WITH\n"
            "\n"
            "ROW  1 \n"
            "\n"
            "? \n"
            "? \n"
            "? \n"
            "\n"
            "ROW  2 \n"
            "\n"
            "? \n"
            "? \n"
            "? \n"
            "\n"
            "DO YOU WANT TO DOUBLE CHECK BEFORE SAVING THE DATA?\n"
            "TYPE Y OR N...? \n"
            "\n"
            "THE DATA HAVE BEEN WRITTEN TO FILE: DATA.TXT\n"
            "AS A MATRIX OF NUMBERS.\n"
            "\n");
  EXPECT_EQ(dir.read("DATA.TXT"),
            "       1.000000       2.500000      10.000000 \r\n"
            "       0.500000       3.000000      12.250000 \r\n");
}

TEST(MatentryReview, CorrectedRowIsShownAgainUntilNo) {
  TempDir dir;
  // The first "Y" opens the review and the second asks to change row 1; "2" and "7" replace 2.5 by
  // 7. The row comes back and needs its own "N" before row 2 is shown.
  const RunResult result = run(dir, {"m.txt", "2", "3", "1", "2.5", "10", "0.5", "3", "12.25",
                                     // Review: correct row 1 column 2, leave both rows.
                                     "Y", "Y", "2", "7", "N", "N",
                                     // One final look shows the corrected value, then write.
                                     "Y", "N", "N", "N"});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 3);
  entry_row(expected, 2, 3);
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {1, 2.5f, 10});
  correction(expected);
  shown_row(expected, 1, {1, 7, 10});
  row_kept(expected);
  shown_row(expected, 2, {0.5f, 3, 12.25f});
  row_kept(expected);
  final_look(expected);
  // The second pass starts at row 1 again with a new heading, and asks about changes to each row
  // as the first pass did.
  review_heading(expected);
  shown_row(expected, 1, {1, 7, 10});
  row_kept(expected);
  shown_row(expected, 2, {0.5f, 3, 12.25f});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{1, 7, 10}, {0.5f, 3, 12.25f}}));
}

TEST(MatentryReview, OnlyCapitalNLeavesARow) {
  // "n" and an empty answer are not "N": each asks for a correction.
  TempDir dir;
  // After "Y" opens the review, "n" leads to column 1 becoming 5 and the empty answer to column 2
  // becoming 6. The first "N" then leaves the row and the second declines the final look.
  const RunResult result =
      run(dir, {"m.txt", "1", "2", "1", "2", "Y", "n", "1", "5", "", "2", "6", "N", "N"});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 2);
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {1, 2});
  correction(expected);
  shown_row(expected, 1, {5, 2});
  correction(expected);
  shown_row(expected, 1, {5, 6});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{5, 6}}));
}

// The parameter is an answer other than exactly "Y", tried at both questions where "Y" would start
// a pass over the matrix.
class MatentryNotCapitalY : public testing::TestWithParam<std::string> {};

TEST_P(MatentryNotCapitalY, AtTheDoubleCheckWritesAtOnce) {
  TempDir dir;
  // The parameter is the last answer typed, so a program that took it for "Y" would run out of
  // input at the next question and fail the comparison.
  const RunResult result = run(dir, {"m.txt", "1", "1", "4", GetParam()});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 1);
  double_check(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{4}}));
}

TEST_P(MatentryNotCapitalY, AtTheFinalLookWritesAtOnce) {
  TempDir dir;
  // "Y" opens the review and "N" leaves its single row, which puts the parameter at the final
  // look.
  const RunResult result = run(dir, {"m.txt", "1", "1", "4", "Y", "N", GetParam()});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 1);
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {4});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{4}}));
}

// "y" tests the case of the letter and "YES" that the whole answer counts, not its first
// character.
INSTANTIATE_TEST_SUITE_P(Answers, MatentryNotCapitalY, testing::Values("y", "", "N", "YES"),
                         [](const testing::TestParamInfo<std::string>& param_info) {
                           const std::string& answer = param_info.param;
                           // GoogleTest does not accept an empty test name, so the empty answer
                           // needs a word of its own.
                           return answer.empty() ? std::string("Empty") : "Answer_" + answer;
                         });

// The counts as typed, kept as text so that fractions reach the prompts unchanged, beside the
// whole numbers of rows and columns the run is expected to go through.
struct CountsCase {
  std::string name;
  std::string rows, columns;
  int shown_rows, shown_columns;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CountsCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const CountsCase& c, std::ostream* out) {
  *out << c.name;
}

class MatentryCounts : public testing::TestWithParam<CountsCase> {};

// Every value typed is its row times ten plus its column, so any slip shows.
TEST_P(MatentryCounts, EntryReviewAndFileFollowTheCounts) {
  const CountsCase& c = GetParam();
  std::vector<std::string> typed = {"m.txt", c.rows, c.columns};
  std::vector<std::vector<float>> values;
  for (int i = 1; i <= c.shown_rows; ++i) {
    // The row is added even when it gets no values: values[i - 1] below needs it, and data_file()
    // then gives its line of one blank.
    values.emplace_back();
    for (int j = 1; j <= c.shown_columns; ++j) {
      // Row 2, column 1 gives 21 and row 1, column 2 gives 12, so swapped indexes are visible. The
      // values stay distinct as long as there are fewer than ten columns.
      values.back().push_back(static_cast<float>(10 * i + j));
      typed.push_back(std::to_string(10 * i + j));
    }
  }
  // The answers after the data are "Y" for the review, one "N" per row shown, and "N" at the final
  // look. With no rows that leaves "Y", "N".
  typed.push_back("Y");
  for (int i = 1; i <= c.shown_rows; ++i) typed.push_back("N");
  typed.push_back("N");

  TempDir dir;
  const RunResult result = run(dir, typed);
  Console expected = opening("m.txt");
  for (int i = 1; i <= c.shown_rows; ++i) entry_row(expected, i, c.shown_columns);
  double_check(expected);
  review_heading(expected);
  for (int i = 1; i <= c.shown_rows; ++i) {
    shown_row(expected, i, values[i - 1]);
    row_kept(expected);
  }
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file(values));
}

// FractionalColumns separates the loop limit from the rounded dimension: 3.5 rounds to 4, yet
// columns 1 to 3 are asked for because 4 is beyond 3.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatentryCounts,
    testing::Values(CountsCase{"NoRows", "0", "3", 0, 3},
                    // Rows with no values: a change question for each, a line of one blank each.
                    CountsCase{"NoColumns", "2", "0", 2, 0},
                    // The loop stops at 2, and 2.5 dimensions 2 (halves to even).
                    CountsCase{"FractionalRows", "2.5", "2", 2, 2},
                    CountsCase{"FractionalColumns", "1", "3.5", 1, 3}),
    [](const testing::TestParamInfo<CountsCase>& param_info) { return param_info.param.name; });

TEST(MatentryFile, FieldsOfTheDataFile) {
  TempDir dir;
  // The nearest single-precision value to -999999.9 is -999999.875, since neighbours there lie
  // 0.0625 apart. -0.0000001 rounds to zero but keeps its sign, while 1E-7 gives a plain zero.
  const RunResult result = run(dir, {"m.txt", "1", "9", "-2.5", "0.1", "123.456", "1234.5678", "0",
                                     "-0.0000001", "9999999", "-999999.9", "1E-7", "N"});
  EXPECT_EQ(result.status, 0) << result.output;
  // Each value at its binary single-precision value to six decimals, right-aligned in 15.
  EXPECT_EQ(dir.read("m.txt"),
            "      -2.500000"
            "       0.100000"
            "     123.456001"
            "    1234.567749"
            "       0.000000"
            "      -0.000000"
            " 9999999.000000"
            " -999999.875000"
            "       0.000000"
            " \r\n");
}

TEST(MatentryFile, WrittenFileReadsBackAsTheTypedValues) {
  const std::vector<std::string> typed_values = {
      "1",       "-2.5",      "0.1",       "123.456", "1234.5678", "0.000123", "-42.125",
      "9999999", "-999999.9", "7654321.5", "0",       "3.25",      "100000",   "-0.5"};
  // Two rows of seven must match the 14 entries of typed_values; change the dimensions together
  // with the list.
  std::vector<std::string> typed = {"m.txt", "2", "7"};
  typed.insert(typed.end(), typed_values.begin(), typed_values.end());
  typed.push_back("N");
  TempDir dir;
  const RunResult result = run(dir, typed);
  // Stops the test here on a failed run, because the reader below needs a complete file.
  ASSERT_EQ(result.status, 0) << result.output;
  textio::NumberReader reader = textio::NumberReader::from_text(dir.read("m.txt"));
  for (const std::string& value : typed_values) {
    // Exact equality holds because six decimals are enough to recover each of these values in
    // single precision. A value such as 1E-7 would come back as 0 and does not belong in the list.
    EXPECT_EQ(reader.next(), std::strtof(value.c_str(), nullptr)) << value;
  }
}

TEST(MatentryColumnCheck, ColumnOutsideTheRowIsAskedAgain) {
  TempDir dir;
  // 0, 4, -1 and 3.6 (rounds to 4) are refused; 2.5 rounds to 2 (halves to even).
  const RunResult result = run(dir, {"m.txt", "1", "3", "1", "2", "3", "Y", "Y", "0", "4", "-1",
                                     "3.6", "2.5", "9", "N", "N"});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 3);
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {1, 2, 3});
  // The blank line comes once, before the first column prompt, and is not repeated between
  // refusals.
  expected.line();
  for (int refused = 0; refused < 4; ++refused) {
    // The two blanks before the 3 and the one after it come from the free number format, as in the
    // row headings.
    expected.prompt("ENTER THE COLUMN NUMBER...").line("COLUMN NUMBER MUST BE FROM 1 TO  3 ");
  }
  // This prompt takes "2.5" as column 2, and the value 9 goes there.
  expected.prompt("ENTER THE COLUMN NUMBER...").prompt("ENTER THE NEW VALUE...").line();
  shown_row(expected, 1, {1, 9, 3});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{1, 9, 3}}));
}

TEST(MatentryColumnCheck, RowWithoutColumnsIsShownAgainInsteadOfAskingForever) {
  TempDir dir;
  // With no column to name, the refused column leads back to the row, where "N" moves on.
  const RunResult result = run(dir, {"m.txt", "1", "0", "Y", "Y", "1", "N", "N"});
  Console expected = opening("m.txt");
  entry_row(expected, 1, 0);
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {});
  expected.line();
  // The value prompt is missing on purpose: after the refusal only a blank line comes before the
  // row is shown again.
  expected.prompt("ENTER THE COLUMN NUMBER...").line("COLUMN NUMBER MUST BE FROM 1 TO  0 ");
  expected.line();
  shown_row(expected, 1, {});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), " \r\n");
}

// Both limits take 14 of the 15 characters of a field, for example a minus, six digits, the point
// and six decimals. One blank therefore always separates a value from the field before it.
constexpr std::string_view kOutOfRange = "VALUE OUT OF RANGE: -999999.999999 TO 9999999.999999";

TEST(MatentryValueCheck, ValueTheFileCannotHoldIsAskedAgain) {
  TempDir dir;
  // Column 1 refuses 10000000 and -1000000 and takes 9999999; column 2 refuses 1E30 and takes
  // -999999.9. In the correction -1E7 is refused and 5 replaces column 1.
  const RunResult result = run(dir, {"m.txt", "1", "2",
                                     // Entry: two refusals for column 1, one for column 2.
                                     "10000000", "-1000000", "9999999", "1E30", "-999999.9",
                                     // Correction: one refusal, then a value that fits.
                                     "Y", "Y", "1", "-1E7", "5", "N", "N"});
  Console expected = opening("m.txt");
  // Written out instead of calling entry_row(), which has no place for refusals between the
  // prompts.
  expected.line().line("ROW  1 ").line();
  expected.prompt("").line(kOutOfRange).prompt("").line(kOutOfRange).prompt("");
  expected.prompt("").line(kOutOfRange).prompt("");
  double_check(expected);
  review_heading(expected);
  shown_row(expected, 1, {9999999, -999999.9f});
  // After a refused value only the value is asked for again; the column number already given
  // stands.
  expected.line()
      .prompt("ENTER THE COLUMN NUMBER...")
      .prompt("ENTER THE NEW VALUE...")
      .line(kOutOfRange)
      .prompt("ENTER THE NEW VALUE...")
      .line();
  shown_row(expected, 1, {5, -999999.9f});
  row_kept(expected);
  final_look(expected);
  written(expected, "m.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected.str());
  EXPECT_EQ(dir.read("m.txt"), data_file({{5, -999999.9f}}));
}

TEST(MatentryFailures, NegativeRowCountStopsBeforeAnyValue) {
  TempDir dir;
  // Earlier contents make the last check meaningful: an empty file afterwards shows that the run
  // emptied it.
  dir.write("m.txt", "old contents\r\n");
  const RunResult result = run(dir, {"m.txt", "-1", "3"});
  Console before;
  // opening() does not fit here, since it ends with the "ENTER ONE ROW AT A TIME" line and this
  // run stops just before it.
  before.line("INTERACTIVE DATA-MATRIX CREATION PROGRAM")
      .line("=========== =========== ======== =======")
      .line()
      .line()
      .prompt("SPECIFY THE FILE WHERE YOU WANT THE DATA SAVED...")
      .line()
      .line("WHAT ARE THE DATA MATRIX DIMENSIONS?")
      .prompt(" THE NUMBER OF ROWS IS...")
      .prompt(" THE NUMBER OF COLUMNS IS...")
      .line()
      .line()
      .line("BEGIN ENTERING THE DATA FOR THE FILE: m.txt");
  expect_fatal(result, before.str(), "Subscript out of range", "MATENTRY");
  EXPECT_EQ(dir.read("m.txt"), "");
}

TEST(MatentryFailures, TypedValuesStayInMemoryUntilTheEnd) {
  // The file is emptied when named and written only after the questions: answers that run out
  // during the entry leave it empty.
  TempDir dir;
  dir.write("m.txt", "old contents\r\n");
  // Three values are due and two are typed, so the third prompt is the one left unanswered.
  const RunResult result = run(dir, {"m.txt", "1", "3", "1", "2"});
  Console before = opening("m.txt");
  before.line().line("ROW  1 ").line().prompt("").prompt("").unanswered("");
  expect_fatal(result, before.str(), "Input past end of file", "MATENTRY");
  EXPECT_EQ(dir.read("m.txt"), "");
}

TEST(MatentryFailures, FailingWriteIsReportedInsteadOfTheConfirmation) {
  TempDir dir;
  // On Linux this device can be opened but refuses every write for lack of space, so the dialogue
  // runs normally until the data are written.
  const RunResult result = run(dir, {"/dev/full", "1", "1", "4", "N"});
  Console before = opening("/dev/full");
  entry_row(before, 1, 1);
  double_check(before);
  // The blank line that begins written() is already on the screen when the write fails; the
  // confirmation after it must not appear.
  before.line();
  expect_fatal(result, before.str(), "Disk full", "MATENTRY");
}

}  // namespace
