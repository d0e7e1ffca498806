// SHAPEPC and GENCOMP on a table sized so that its loops lie about where a loop gives way from
// the calling thread to the workers (the variables' statistics well below, the reading, the
// correlation sums, the scores and the size-free data a little above): the screen and every file
// are the same bytes on one thread, on seven and at the default count.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

constexpr int kRows = 1500;
constexpr int kCols = 24;

// Positive measurements with a common size factor, in the data file's 15-character fields.
std::string table() {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> spread(0.8, 1.25);
  std::string text;
  char field[32];
  for (int r = 0; r < kRows; ++r) {
    const double size = spread(random);
    for (int c = 0; c < kCols; ++c) {
      std::snprintf(field, sizeof field, "%15.6f", 10.0 * (1 + c % 5) * size * spread(random));
      text += field;
    }
    text += " \r\n";
  }
  return text;
}

// K = C with the correlation matrix, the scores and the scaled size-free data saved: "C" at the
// pauses of the results and the scores (after each component from the fourth on but the last)
// and of the size-free data (after each variable from the fourth on).
std::string answers() {
  std::vector<std::string> typed = {"C",
                                    "F",
                                    "t.rep",
                                    "t.dat",
                                    std::to_string(kRows),
                                    std::to_string(kCols),
                                    "N",
                                    "Y",
                                    "t-corr.txt",
                                    std::to_string(kCols),
                                    "Y",
                                    "t-scores.txt"};
  for (int pause = 0; pause < 2 * (kCols - 4); ++pause) typed.push_back("C");
  for (const char* answer : {"Y", "Y", "Y", "t-sizefree.txt"}) typed.push_back(answer);
  for (int pause = 0; pause < kCols - 3; ++pause) typed.push_back("C");
  return testing_support::answers_text(typed);
}

struct Outcome {
  RunResult result;
  std::map<std::string, std::string> files;
};

Outcome analyse(const std::string& program, const std::map<std::string, std::string>& environment) {
  TempDir dir;
  dir.write("t.dat", table());
  Outcome run{testing_support::run_program(program, answers(), dir.path(), environment), {}};
  for (const char* name : {"t.rep", "t-corr.txt", "t-scores.txt", "t-sizefree.txt"}) {
    run.files[name] = dir.exists(name) ? dir.read(name) : "(missing)";
  }
  return run;
}

class ThreadSwitch : public testing::TestWithParam<std::string> {};

TEST_P(ThreadSwitch, SameBytesOnOneThreadAndOnMany) {
  const Outcome one = analyse(GetParam(), {{"SIZEPCA_THREADS", "1"}});
  ASSERT_EQ(one.result.status, 0) << one.result.errors;
  ASSERT_NE(one.files.at("t-sizefree.txt"), "(missing)") << one.result.output;
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> others = {
      {"seven threads", {{"SIZEPCA_THREADS", "7"}}}, {"the default count", {}}};
  for (const auto& [name, environment] : others) {
    const Outcome many = analyse(GetParam(), environment);
    EXPECT_EQ(many.result.status, 0) << name;
    EXPECT_TRUE(many.result.output == one.result.output) << name << ": the screen differs";
    for (const auto& [file, text] : one.files) {
      EXPECT_TRUE(many.files.at(file) == text) << name << ": " << file << " differs";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ThreadSwitch, testing::Values("shapepc", "gencomp"));

}  // namespace
