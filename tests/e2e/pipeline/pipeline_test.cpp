// The usual path of the data through the suite: typed with matentry, analysed with shapepc or
// gencomp, the scores cut with scorecut. Each program reads what the one before it wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"
#include "textio/number_reader.hpp"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

std::vector<float> numbers_in(const std::string& text, int count) {
  textio::NumberReader reader = textio::NumberReader::from_text(text);
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(reader.next());
  return values;
}

// Six specimens, three measurements: the second is ten times the first, the third varies on
// its own, so the first two correlate at 1 and neither correlates much with the third.
const std::vector<std::vector<std::string>> kSpecimens = {{"1.5", "15", "7"},    {"2", "20", "3"},
                                                          {"2.5", "25", "9"},    {"3", "30", "4"},
                                                          {"4.25", "42.5", "8"}, {"5", "50", "5"}};

void type_data_matrix(const TempDir& dir) {
  std::vector<std::string> answers = {"data.mat", "6", "3"};
  for (const auto& specimen : kSpecimens)
    answers.insert(answers.end(), specimen.begin(), specimen.end());
  answers.push_back("N");  // no review
  const RunResult typed =
      testing_support::run_program("matentry", testing_support::answers_text(answers), dir.path());
  ASSERT_EQ(typed.status, 0) << typed.output;
}

// The analysis of data.mat with all three components, the correlation matrix and the scores
// saved, and no size-free data.
RunResult analyse(const TempDir& dir, const std::string& program) {
  return testing_support::run_program(
      program,
      testing_support::answers_text({"C", "F", "report.txt", "data.mat", "6", "3", "N", "Y",
                                     "corr.txt", "3", "Y", "scores.txt", "N"}),
      dir.path());
}

class Pipeline : public testing::TestWithParam<std::string> {};

TEST_P(Pipeline, MatentryFileIsReadByTheAnalysis) {
  TempDir dir;
  type_data_matrix(dir);
  const RunResult run = analyse(dir, GetParam());
  ASSERT_EQ(run.status, 0) << run.output;

  const std::string report = dir.read("report.txt");
  EXPECT_NE(
      report.find("\r\nDATA WERE READ FROM FILE: data.mat AS  6  ROWS\r\nAND  3  COLUMNS.\r\n"),
      std::string::npos)
      << report;
  const std::vector<float> r = numbers_in(dir.read("corr.txt"), 9);
  for (int i : {0, 4, 8}) EXPECT_EQ(r[i], 1.0f) << "diagonal entry " << i;
  EXPECT_NEAR(r[1], 1.0, 1e-5);  // the first two measurements are proportional
  EXPECT_EQ(r[1], r[3]);
  EXPECT_EQ(r[2], r[6]);
  EXPECT_EQ(r[5], r[7]);
  EXPECT_LT(std::abs(r[2]), 0.5);
}

TEST_P(Pipeline, ScoresFileIsCutByScorecut) {
  TempDir dir;
  type_data_matrix(dir);
  ASSERT_EQ(analyse(dir, GetParam()).status, 0);
  const std::string scores = dir.read("scores.txt");

  const RunResult cut = testing_support::run_program(
      "scorecut", testing_support::answers_text({"scores.txt", "6", "3", "2", "first2.txt"}),
      dir.path());
  ASSERT_EQ(cut.status, 0) << cut.output;

  // Every specimen's line: two blanks and the score in "####.#####" for components 1 and 2,
  // then one blank; the third component's score is read and dropped.
  const std::vector<float> values = numbers_in(scores, 18);
  std::string expected;
  for (int specimen = 0; specimen < 6; ++specimen) {
    for (int component = 0; component < 2; ++component) {
      expected += "  " + textio::template_format(values[specimen * 3 + component], "####.#####");
    }
    expected += " \r\n";
  }
  EXPECT_EQ(dir.read("first2.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(BothAnalyses, Pipeline, testing::Values("shapepc", "gencomp"));

}  // namespace
