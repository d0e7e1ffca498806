// An input cut short while a command reads it (another program truncating it meanwhile) is
// refused by name with status 1, and nothing is written: the table of an import, the scores,
// report and sidecars of an export or a plot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

// Runs sizepca with the preloaded library that cuts `file` to half its size after its first
// read. The sanitizers' runtime, when there is one, then does not come first: it is told that
// this is intended.
RunResult run_cutting(const TempDir& dir, const std::string& file,
                      const std::vector<std::string>& arguments) {
  std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  if (sanitizer.find("verify_asan_link_order") == std::string::npos) {
    ::setenv("ASAN_OPTIONS", (sanitizer + ":verify_asan_link_order=0").c_str(), 1);
  }
  return testing_support::run_program(
      "sizepca", "", dir.path(),
      {{"LD_PRELOAD", SHRINK_ON_READ_LIBRARY}, {"SHRINK_ON_READ", fs::absolute(dir / file)}},
      arguments);
}

TEST(ChangingInput, AnInputCutShortWhileReadIsRefusedAndNothingIsWritten) {
  TempDir dir;
  std::string table = "id,A,B\n";
  for (int i = 0; i < 2000; ++i) table.append("s").append(std::to_string(i)).append(",1.5,2.25\n");
  dir.write("t.csv", table);
  dir.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  sizepca_testing::AnalysisRun run;
  run.components = 2;
  sizepca_testing::run_analysis(run, dir.path());
  std::string specimens = "row,label,group\n";
  for (int i = 1; i <= 200; ++i) specimens += std::to_string(i) + ",c" + std::to_string(i) + ",\n";
  dir.write("crabs.specimens.csv", specimens);
  const struct {
    const char* file;  // the input cut short
    std::vector<std::string> arguments;
    const char* output;  // what must not appear
  } cases[] = {
      {"t.csv", {"import", "t.csv"}, "t.dat"},
      {"run-scores.txt",
       {"export", "scores", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "s.csv"},
       "s.csv"},
      {"run.rep", {"export", "eigenvalues", "--report", "run.rep", "-o", "e.csv"}, "e.csv"},
      {"crabs.specimens.csv",
       {"export", "scores", "--report", "run.rep", "--scores", "run-scores.txt", "--specimens",
        "crabs.specimens.csv", "-o", "s.csv"},
       "s.csv"},
      {"run-scores.txt",
       {"plot", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "p.html"},
       "p.html"},
  };
  for (const auto& c : cases) {
    const std::string before = dir.read(c.file);
    const RunResult result = run_cutting(dir, c.file, c.arguments);
    EXPECT_EQ(result.status, 1) << c.file << " " << c.arguments.front();
    EXPECT_EQ(result.errors, std::string("sizepca: ") + c.file + ": changed while being read\n")
        << c.arguments.front();
    EXPECT_FALSE(dir.exists(c.output)) << c.output;
    ASSERT_EQ(dir.read(c.file).size(), before.size() / 2) << "the file was cut";
    dir.write(c.file, before);
  }
}

}  // namespace
