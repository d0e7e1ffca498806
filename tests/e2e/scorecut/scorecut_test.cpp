// SCORECUT run as a user runs it: answers on standard input, the scores file in a directory of
// its own, the console transcript and the extracted-scores file compared with what the dialogue
// and the file layout say they hold.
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

namespace {

using testing_support::expect_fatal;
using testing_support::RunResult;
using testing_support::TempDir;

using Console = testing_support::Lines;

using testing_support::answers_text;

// The console from the banner through the scores-file prompt.
Console opening() {
  Console screen;
  screen.line()
      .line("UTILITY PCA SCORES SORTING PROGRAM")
      .line("==================================")
      .line()
      .line()
      .prompt("WHAT IS THE FILE NAME FOR THE SET OF SCORES...");
  return screen;
}

// The console from the banner through the output-file prompt.
Console questions() {
  Console screen = opening();
  screen.line()
      .line("WHAT ARE THE DIMENSIONS OF THIS FILE?")
      .prompt(" HOW MANY ROWS...")
      .prompt(" HOW MANY COMPONENTS...")
      .prompt(" HOW MANY OF THE COMPONENTS ARE TO BE KEPT...")
      .line()
      .line()
      .prompt("WHAT IS THE OUTPUT FILE NAME...");
  return screen;
}

std::string whole_dialogue(std::string_view output_name) {
  Console screen = questions();
  screen.line().line("THE DATA WERE WRITTEN TO FILE: " + std::string(output_name)).line();
  return screen.str();
}

// One line of the extracted-scores file: two blanks and the template field per kept value, one
// blank, CR LF.
std::string extract_line(const std::vector<float>& kept) {
  std::string line;
  for (float value : kept) line += "  " + textio::template_format(value, "####.#####");
  return line + " \r\n";
}

std::string extract_file(const std::vector<std::vector<float>>& rows) {
  std::string file;
  for (const auto& row : rows) file += extract_line(row);
  return file;
}

constexpr std::string_view kOneToSix = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";

TEST(ScorecutLayout, KeepsTwoOfThreeComponentsInTheFileLayout) {
  TempDir dir;
  dir.write("scores.txt", kOneToSix);
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"scores.txt", "2", "3", "2", "kept.txt"}), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, whole_dialogue("kept.txt"));
  // Two blanks, "####.#####", two blanks, "####.#####", one blank: 12 x 2 + 1 characters.
  EXPECT_EQ(dir.read("kept.txt"),
            "     1.00000     2.00000 \r\n"
            "     4.00000     5.00000 \r\n");
}

struct CopyCase {
  std::string name;
  std::string input;
  std::string rows, components, kept;
  std::vector<std::vector<float>> expected;
};

void PrintTo(const CopyCase& c, std::ostream* out) {
  *out << c.name;
}

class ScorecutCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(ScorecutCopy, WritesTheKeptComponentsOfEveryRow) {
  const CopyCase& c = GetParam();
  TempDir dir;
  dir.write("scores.txt", c.input);
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"scores.txt", c.rows, c.components, c.kept, "kept.txt"}),
      dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, whole_dialogue("kept.txt"));
  EXPECT_EQ(dir.read("kept.txt"), extract_file(c.expected));
}

const std::vector<std::vector<float>> kFirstTwo = {{1, 2}, {4, 5}};
const std::vector<std::vector<float>> kAllThree = {{1, 2, 3}, {4, 5, 6}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ScorecutCopy,
    testing::Values(
        CopyCase{"OneValuePerLine", std::string(kOneToSix), "2", "3", "2", kFirstTwo},
        CopyCase{"SeveralValuesPerLine", "1 2 3\r\n4,5,6\r\n", "2", "3", "2", kFirstTwo},
        CopyCase{"AllOnOneLine", "1 2 3 4 5 6", "2", "3", "2", kFirstTwo},
        CopyCase{"LineFeedEnds", "1\n2\n3\n4\n5\n6\n", "2", "3", "2", kFirstTwo},
        CopyCase{"TabSeparated", "1\t2\t3\r\n4\t5\t6\r\n", "2", "3", "2", kFirstTwo},
        CopyCase{"KeptEqualsComponents", std::string(kOneToSix), "2", "3", "3", kAllThree},
        CopyCase{"KeptBeyondComponents", std::string(kOneToSix), "2", "3", "7", kAllThree},
        CopyCase{"FractionalKept", std::string(kOneToSix), "2", "3", "1.5", {{1}, {4}}},
        CopyCase{"NoneKept", std::string(kOneToSix), "2", "3", "0", {{}, {}}},
        CopyCase{"NegativeKept", std::string(kOneToSix), "2", "3", "-1", {{}, {}}},
        CopyCase{"NoRows", std::string(kOneToSix), "0", "3", "2", {}},
        CopyCase{"NegativeRows", std::string(kOneToSix), "-2", "3", "2", {}},
        CopyCase{"FractionalRows", std::string(kOneToSix), "1.9", "3", "2", {{1, 2}}},
        CopyCase{"ValuesBeyondRowsTimesComponentsUnread", "1 2 3 4 5 6 7 8 junk", "2", "3", "2",
                 kFirstTwo},
        CopyCase{
            "EmptyFieldsReadAsZero", "1,,3\r\n\r\n5 6\r\n", "2", "3", "3", {{1, 0, 3}, {0, 5, 6}}},
        // The template's rounding and its "%" forms for values it cannot hold.
        CopyCase{"RoundingAndOverflow",
                 "-1.234567 1234.5678 12345.5 -0.000004 -2345.25 7",
                 "2",
                 "3",
                 "3",
                 {{-1.234567f, 1234.5678f, 12345.5f}, {-0.000004f, -2345.25f, 7}}}),
    [](const testing::TestParamInfo<CopyCase>& param_info) { return param_info.param.name; });

TEST(ScorecutLayout, TemplateFieldsOfTheRoundingCase) {
  // The same texts as the rules give them, written out, so that the layout does not rest on the
  // formatter alone.
  // 1234.5678 is taken at its binary value, 1234.5677490234375, not cut to seven digits first.
  EXPECT_EQ(extract_line({-1.234567f, 1234.5678f, 12345.5f}),
            "    -1.23457  1234.56775  %12345.50000 \r\n");
  EXPECT_EQ(extract_line({-0.000004f, -2345.25f}), "    -0.00000  %-2345.25000 \r\n");
}

TEST(ScorecutScoresFile, CutsAScoresFileToItsFirstComponents) {
  // A component-scores file as the analysis programs write it: R x C lines, one value each in
  // the free number format, CR LF. Three observations of four components, the last two zero as
  // for components that were not extracted.
  const std::vector<std::vector<float>> scores = {
      {-1.234567f, 0.5f, 0, 0}, {2.0f / 3.0f, -0.25f, 0, 0}, {12345678.0f, 1e-8f, 0, 0}};
  std::string file;
  std::vector<std::vector<float>> expected;
  for (const auto& observation : scores) {
    std::vector<float> kept;
    for (std::size_t j = 0; j < observation.size(); ++j) {
      const std::string text = textio::free_format(observation[j]);
      file += text + "\r\n";
      // What the file holds is the value to seven digits.
      if (j < 2) kept.push_back(std::strtof(text.c_str(), nullptr));
    }
    expected.push_back(kept);
  }
  TempDir dir;
  dir.write("SCORES.DAT", file);
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"SCORES.DAT", "3", "4", "2", "FIRST2.DAT"}), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, whole_dialogue("FIRST2.DAT"));
  EXPECT_EQ(dir.read("FIRST2.DAT"), extract_file(expected));
}

TEST(ScorecutFailures, ShortInputStopsWithWhatWasWrittenSoFar) {
  TempDir dir;
  dir.write("scores.txt", "1 2 3 4");
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"scores.txt", "2", "3", "2", "kept.txt"}), dir.path());
  expect_fatal(run, questions().str(), "Input past end of file", "SCORECUT");
  // The first row complete; of the second only the value read before the input ran out.
  EXPECT_EQ(dir.read("kept.txt"),
            extract_line({1, 2}) + "  " + textio::template_format(4, "####.#####"));
}

TEST(ScorecutFailures, MissingScoresFileStopsAtOnce) {
  TempDir dir;
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"nothere.txt", "2", "3", "2", "kept.txt"}), dir.path());
  expect_fatal(run, opening().str(), "File not found", "SCORECUT");
  EXPECT_FALSE(dir.exists("kept.txt"));
}

TEST(ScorecutFailures, OutputNamedAsTheInputIsRefusedAndTheInputKept) {
  TempDir dir;
  dir.write("scores.txt", kOneToSix);
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"scores.txt", "2", "3", "2", "scores.txt"}), dir.path());
  expect_fatal(run, questions().str(), "Path/File access error", "SCORECUT");
  EXPECT_EQ(dir.read("scores.txt"), kOneToSix);
}

TEST(ScorecutFailures, EndOfAnswersAtAPrompt) {
  TempDir dir;
  dir.write("scores.txt", kOneToSix);
  const RunResult run =
      testing_support::run_program("scorecut", answers_text({"scores.txt", "2", "3"}), dir.path());
  Console before = opening();
  before.line()
      .line("WHAT ARE THE DIMENSIONS OF THIS FILE?")
      .prompt(" HOW MANY ROWS...")
      .prompt(" HOW MANY COMPONENTS...")
      .unanswered(" HOW MANY OF THE COMPONENTS ARE TO BE KEPT...");
  expect_fatal(run, before.str(), "Input past end of file", "SCORECUT");
}

TEST(ScorecutFailures, FailingWriteIsReportedInsteadOfTheConfirmation) {
  TempDir dir;
  dir.write("scores.txt", kOneToSix);
  const RunResult run = testing_support::run_program(
      "scorecut", answers_text({"scores.txt", "2", "3", "2", "/dev/full"}), dir.path());
  expect_fatal(run, questions().str(), "Disk full", "SCORECUT");
}

}  // namespace
