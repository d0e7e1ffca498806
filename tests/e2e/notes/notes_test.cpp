// The notes on what a data file held, on the console and in the report after the file is read,
// and the standard-error lines that say at which question the answers ran out and which file
// ended before the numbers asked for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"

namespace {

using testing_support::answers_text;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// A number in the free number format: sign position, digits, a blank.
std::string n(float value) {
  return textio::free_format(value);
}

// The notes the rules give, in their order.
std::string fields_note(float count) {
  return "NOTE: " + n(count) + " FIELDS OF THE DATA FILE HOLD NO NUMBER AND WERE READ AS 0";
}
std::string only_first_note(float count) {
  return "NOTE: ONLY THE FIRST " + n(count) + " NUMBERS (R x C) OF THE DATA FILE WERE READ";
}
std::string each_line_note(float m, float c) {
  return "NOTE: EACH LINE OF THE DATA FILE HOLDS " + n(m) + " NUMBERS, BUT C IS " + n(c);
}
std::string specimens_note(float r) {
  return "NOTE: WITH " + n(r) + " SPECIMENS THE MATRIX HAS AT MOST " + n(r - 1) + " NON-ZERO ROOTS";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines that start with "NOTE: " before `until`, leaving out the screen's notes on single
// values.
std::vector<std::string> notes_before(const std::string& text, std::string_view until) {
  std::vector<std::string> notes;
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with(until)) break;
    if (line.starts_with("NOTE: ") && !line.starts_with("NOTE: DATA VALUE")) notes.push_back(line);
  }
  return notes;
}

// The answers of a run up to the data file's dimensions: no help, the report to a file.
std::vector<std::string> answers_to_dimensions(float rows, float cols) {
  return {"C", "F", "report.txt", "data.dat", n(rows), n(cols)};
}

struct NoteCase {
  const char* name;
  const char* data;
  float rows, cols;
  std::vector<std::string> notes;
};

class DataNotes : public ::testing::TestWithParam<const char*> {};

// Each data file is read and noted, then the answers end at the correlation question: the notes
// stand between the dimensions and that question on the console, after the data file line in the
// report, and standard error names the question.
TEST_P(DataNotes, NotesFollowTheReadingAndPrecedeTheCorrelationQuestion) {
  const std::string program = GetParam();
  const NoteCase cases[] = {
      {"a header row",
       "L1 L2 L3\r\n1 2 3\r\n2 3 5\r\n3 5 4\r\n4 4 7\r\n",
       4,
       3,
       {fields_note(3), only_first_note(12)}},
      {"a text column", "ape 1 2\r\nbat 3 4\r\ncat 5 7\r\ndog 8 6\r\n", 4, 3, {fields_note(4)}},
      {"what counts as holding no number",
       "- . &H E5\r\n&H1F .5 -2 +3\r\n1 4 2 8\r\n",
       3,
       4,
       {fields_note(4), specimens_note(3)}},
      {"extra numbers", "1 2\r\n2 3\r\n3 5\r\n4 4\r\n5 7\r\n", 4, 2, {only_first_note(8)}},
      {"rows and columns swapped",
       "1 2 3 4 5\r\n2 3 4 6 5\r\n3 5 4 7 6\r\n",
       5,
       3,
       {each_line_note(5, 3)}},
      {"a trailing comma is a field, empty ones hold no text",
       "1,2,\n3,4,\n5,7,\n",
       3,
       2,
       {only_first_note(6), each_line_note(3, 2)}},
      {"R no larger than C", "1 2 3\r\n2 3 5\r\n3 5 4\r\n", 3, 3, {specimens_note(3)}},
      {"lines of the same count as C, and blank lines",
       "1 2\r\n\r\n2 3\r\n3 5\r\n4 1\r\n",
       4,
       2,
       {only_first_note(8)}},
  };
  for (const NoteCase& c : cases) {
    TempDir dir;
    dir.write("data.dat", c.data);
    const RunResult run =
        run_program(program, answers_text(answers_to_dimensions(c.rows, c.cols)), dir.path());
    EXPECT_EQ(run.status, 255) << c.name;
    EXPECT_EQ(notes_before(run.output, "DO YOU WANT TO PRINT THE CORRELATION MATRIX?"), c.notes)
        << c.name;
    EXPECT_NE(run.output.find("DO YOU WANT TO PRINT THE CORRELATION MATRIX?"), std::string::npos)
        << c.name;
    EXPECT_EQ(notes_before(dir.read("report.txt"), "PRINCIPAL COMPONENT ANALYSIS RESULTS:"),
              c.notes)
        << c.name;
    EXPECT_EQ(run.errors, program + ": the answers ended at: TYPE Y OR N...?\n") << c.name;
  }
}

// A data file as the run expects it draws no note.
TEST_P(DataNotes, AFileAsExpectedDrawsNone) {
  TempDir dir;
  dir.write("data.dat", "1 2 3\r\n2 3 5\r\n3 5 4\r\n4 4 7\r\n");
  const RunResult run =
      run_program(GetParam(), answers_text(answers_to_dimensions(4, 3)), dir.path());
  EXPECT_EQ(notes_before(run.output, "DO YOU WANT TO PRINT"), std::vector<std::string>{});
  EXPECT_EQ(dir.read("report.txt").find("NOTE: "), std::string::npos);
}

// The answers cut short at each kind of prompt: a text answer, a file name, a number, and the
// component count's prompt of three points alone; the line names the prompt with its question
// mark, without its leading blanks.
TEST_P(DataNotes, AnswersThatEndNameTheirQuestion) {
  const std::string program = GetParam();
  const std::vector<std::string> full = {"C", "F", "report.txt", "data.dat", "4", "3", "N", "N"};
  const struct {
    std::size_t answers;
    std::string question;
  } cases[] = {
      {0, program == "shapepc" ? "[please use CAPITAL letters throughout the program]...?"
                               : "[please respond with CAPITAL letters]...?"},
      {1, "TYPE F OR P...?"},
      {2, "SPECIFY THE OUTPUT FILE NAME...?"},
      {4, "THE NUMBER OF ROWS IS...?"},
      {6, "TYPE Y OR N...?"},
      {8, "...?"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("data.dat", "1 2 3\r\n2 3 5\r\n3 5 4\r\n4 4 7\r\n");
    const std::vector<std::string> answers(full.begin(),
                                           full.begin() + static_cast<long>(c.answers));
    const RunResult run = run_program(program, answers_text(answers), dir.path());
    EXPECT_EQ(run.status, 255) << c.question;
    EXPECT_EQ(run.errors, program + ": the answers ended at: " + c.question + "\n") << c.question;
    EXPECT_NE(run.output.find("Input past end of file"), std::string::npos) << c.question;
  }
}

// A data file that ends before R x C numbers: the line names it as typed with both counts.
TEST_P(DataNotes, AShortDataFileSaysHowShort) {
  const std::string program = GetParam();
  TempDir dir;
  dir.write("data.dat", "1 2 3\r\n2 3 5\r\n3 5 4\r\n4\r\n");
  const RunResult run = run_program(program, answers_text(answers_to_dimensions(4, 3)), dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.errors, program + ": data.dat holds 10 numbers; 12 were asked for\n");
  EXPECT_NE(run.output.find("Input past end of file"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, DataNotes, ::testing::Values("shapepc", "gencomp"));

// SCORECUT's scores file ends part way: the rows times the components were asked for.
TEST(ShortFiles, ScoresFileSaysHowShort) {
  TempDir dir;
  dir.write("scores.txt", " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n");
  const RunResult run =
      run_program("scorecut", answers_text({"scores.txt", "3", "2", "1", "out.txt"}), dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.errors, "scorecut: scores.txt holds 5 numbers; 6 were asked for\n");
}

// VUZEDI's second eigenvector file ends part way: its rows times its columns were asked for.
TEST(ShortFiles, EigenvectorFileSaysHowShort) {
  TempDir dir;
  dir.write("first.txt", "1 0\r\n0 1\r\n");
  dir.write("second.txt", "1 0\r\n0\r\n");
  const RunResult run = run_program(
      "vuzedi", answers_text({"angles.txt", "first.txt", "2", "2", "second.txt", "2", "2"}),
      dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.errors, "vuzedi: second.txt holds 3 numbers; 4 were asked for\n");
}

}  // namespace
