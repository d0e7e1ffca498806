// SHAPEPC and GENCOMP on one thread and on seven: the console, the report and every file are the
// same to the byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

// A data file of R observations on C variables: a size factor shared by all, and a factor of each
// variable's own whose spread grows by `spread` from one variable to the next, so that the roots
// are apart and iter converges on them. Uniform deviates straight from the generator, so the file
// is the same with any standard library.
std::string data_file(int rows, int cols, double spread) {
  std::mt19937 random(17);
  const auto deviate = [&random] {
    double sum = 0;
    for (int n = 0; n < 12; ++n) sum += static_cast<double>(random()) / 4294967296.0;
    return sum - 6;  // about normal, deviation 1
  };
  std::string text;
  for (int i = 0; i < rows; ++i) {
    const double size = 2 + 0.3 * deviate();
    for (int j = 0; j < cols; ++j) {
      char field[32];
      std::snprintf(field, sizeof field, " %.6f",
                    std::exp(size + 0.02 * std::pow(spread, j) * deviate()));
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

struct Case {
  const char* name;
  const char* program;
  int rows, cols;
  double spread;
  std::vector<std::string> answers;  // after the data file and its dimensions
  std::vector<std::string> files;    // the files the run writes, the report first
};

// "Q" at each pause keeps the transcript short; the files are written whole all the same.
const Case kCases[] = {
    {"ShapepcSomeComponents",
     "shapepc",
     1201,
     45,
     1.0,
     {"N", "Y", "corr.txt", "6", "Y", "scores.txt", "Q", "Q"},
     {"report.txt", "corr.txt", "scores.txt"}},
    {"ShapepcEveryComponentAndSizeFree",
     "shapepc",
     500,
     12,
     1.5,
     {"Y", "Y", "corr.txt", "12", "Y", "scores.txt", "Q", "Q", "Y", "Y", "Y", "free.txt", "Q"},
     {"report.txt", "corr.txt", "scores.txt", "free.txt"}},
    {"GencompEveryComponentAndSizeFree",
     "gencomp",
     500,
     12,
     1.5,
     {"N", "Y", "corr.txt", "12", "Y", "scores.txt", "Q", "Q", "Y", "Y", "N", "free.txt", "Q"},
     {"report.txt", "corr.txt", "scores.txt", "free.txt"}},
};

class ThreadCount : public ::testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

TEST_P(ThreadCount, SameTranscriptAndFiles) {
  const Case& c = GetParam();
  std::string answers = "C\nF\nreport.txt\n../data.dat\n" + std::to_string(c.rows) + "\n" +
                        std::to_string(c.cols) + "\n";
  for (const std::string& answer : c.answers) answers += answer + "\n";
  TempDir top;
  top.write("data.dat", data_file(c.rows, c.cols, c.spread));
  std::vector<std::string> transcripts;
  std::vector<std::vector<std::string>> files;
  for (const char* threads : {"1", "7"}) {
    const auto dir = top / (std::string("threads-") + threads);
    std::filesystem::create_directory(dir);
    const auto result = run_program(c.program, answers, dir, {{"SIZEPCA_THREADS", threads}});
    ASSERT_EQ(result.status, 0) << threads << " threads:\n" << result.output;
    EXPECT_EQ(result.output.find("NOT CONVERGING"), std::string::npos) << result.output;
    transcripts.push_back(result.output);
    files.emplace_back();
    for (const std::string& name : c.files) {
      std::ifstream file(dir / name, std::ios::binary);
      ASSERT_TRUE(file) << name;
      files.back().emplace_back(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
    }
  }
  EXPECT_EQ(transcripts[1], transcripts[0]);
  for (std::size_t n = 0; n < c.files.size(); ++n) {
    EXPECT_FALSE(files[0][n].empty()) << c.files[n];
    EXPECT_EQ(files[1][n], files[0][n]) << c.files[n];
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ThreadCount, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
