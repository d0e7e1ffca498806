// Runs of SHAPEPC and GENCOMP on a data file in a test's folder, answered as a user would, for
// the tests that read their reports and files.
#include "tests/sizepca/analysis_run.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sizepca_testing {

namespace {
void add(std::string& answers, const std::string& answer) {
  answers += answer;
  answers += '\n';
}

// Pauses come after component (or variable) j for j from 4 on, except after the last one
// printed when `none_after_last`.
int pause_count(int last, bool none_after_last) {
  const int pauses = last - 3 - (none_after_last ? 1 : 0);
  return pauses > 0 ? pauses : 0;
}
}  // namespace

std::string analysis_answers(const AnalysisRun& run) {
  std::string answers;
  add(answers, "C");
  if (run.report == "LPT1:") {
    add(answers, "P");
  } else {
    add(answers, "F");
    add(answers, run.report);
  }
  add(answers, run.data_file);
  add(answers, std::to_string(run.rows));
  add(answers, std::to_string(run.columns));
  add(answers, "Y");
  add(answers, "Y");
  add(answers, run.correlations);
  add(answers, std::to_string(run.components));
  add(answers, "Y");
  add(answers, run.scores);
  // After a "Q" the results show no further pause (and need K of 5 or more to have one).
  const int result_pauses = pause_count(run.components, true);
  if (run.quit_at_first_pause) {
    add(answers, "Q");
  } else {
    for (int i = 0; i < result_pauses; ++i) add(answers, "C");
  }
  for (int i = 0; i < pause_count(run.components, true); ++i) add(answers, "C");
  if (run.components == run.columns) {
    add(answers, "Y");
    add(answers, "Y");
    add(answers, "Y");
    add(answers, run.sizefree);
    for (int i = 0; i < pause_count(run.columns, false); ++i) add(answers, "C");
  }
  return answers;
}

testing_support::RunResult run_analysis(const AnalysisRun& run,
                                        const std::filesystem::path& folder) {
  auto result = testing_support::run_program(run.program, analysis_answers(run), folder,
                                             {{"SIZEPCA_PRINTER", (folder / "lpt1.prn").string()}});
  EXPECT_EQ(result.status, 0) << run.program << "\n" << result.output;
  return result;
}

std::string example_text(const std::string& name) {
  std::ifstream file(std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / name,
                     std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace sizepca_testing
