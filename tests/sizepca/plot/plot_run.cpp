// A crabs analysis in a test's folder with the sidecars of the crabs table, and `sizepca plot`
// run on it as a user runs it.
#include "tests/sizepca/plot/plot_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "sizepca/table/import/sidecars.hpp"
#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/process.hpp"

namespace plot_testing {

// The table is written before run_analysis, which works in the same folder. The two sidecars come
// last and are built here from fixed lists, not from the analysis's results.
CrabsRun::CrabsRun(const std::string& program, int components, bool quit_tables) {
  folder.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  sizepca_testing::AnalysisRun run;
  run.program = program;
  run.components = components;
  run.quit_at_first_pause = quit_tables;
  sizepca_testing::run_analysis(run, folder.path());
  // The crabs table lists 50 specimens of each group in this order, numbered 1 to 50 in each.
  std::vector<sizepca::Specimen> specimens;
  const char* codes[] = {"BM", "BF", "OM", "OF"};
  for (int g = 0; g < 4; ++g) {
    for (int i = 1; i <= 50; ++i) {
      // The specimen's place in the list stands for its row, so codes and kCrabGroups must keep
      // the same group order: g = 1, i = 50 gives "BF50" in "B F" as the 100th of 200.
      specimens.push_back({codes[g] + std::to_string(i), kCrabGroups[static_cast<std::size_t>(g)]});
    }
  }
  folder.write("crabs.specimens.csv", sizepca::specimens_csv(specimens));
  folder.write("crabs.variables.csv", sizepca::variables_csv({"FL", "RW", "CL", "CW", "BD"}));
}

testing_support::RunResult CrabsRun::plot(const std::vector<std::string>& arguments,
                                          const std::string& scores) const {
  std::vector<std::string> all = {"plot", "--report", "run.rep", "--scores", scores};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return testing_support::run_program("sizepca", "", folder.path(), {}, all);
}

testing_support::RunResult CrabsRun::plot_crabs_page() const {
  std::vector<std::string> arguments = kSidecars;
  arguments.insert(arguments.end(), {"-o", "crabs.html"});
  auto result = plot(arguments);
  // EXPECT lets the function go on and return the result; ASSERT needs a function that returns
  // void.
  EXPECT_EQ(result.status, 0) << result.errors;
  return result;
}

std::string CrabsRun::read(const std::filesystem::path& name) const {
  return folder.read(name.string());
}

std::set<std::string> CrabsRun::files_in(const std::filesystem::path& name) const {
  std::set<std::string> names;
  // The iterator does not descend, but it yields subfolders as well as files, so a folder a test
  // makes here, such as tmp, is among the names.
  for (const auto& entry : std::filesystem::directory_iterator(folder / name.string())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The old value is copied into saved_ before setenv, which may invalidate the pointer getenv
// returned.
PathForRuns::PathForRuns(const std::string& path) : saved_(std::getenv("PATH")) {
  ::setenv("PATH", path.c_str(), 1);
}

// This also runs when a failed ASSERT leaves the test early, so later tests get the old PATH back.
PathForRuns::~PathForRuns() {
  ::setenv("PATH", saved_.c_str(), 1);
}

int run_command(const std::vector<std::string>& command, const std::filesystem::path& folder,
                std::chrono::seconds timeout) {
  testing_support::Launch launch;
  launch.command = command;
  launch.directory = folder;
  launch.output_path = "/dev/null";
  testing_support::Process process(launch);
  const auto ending = process.wait(timeout);  // a process still running is killed
  // A normal exit status on POSIX is 0 to 255, so -1 cannot be mistaken for one.
  return ending && !ending->by_signal ? ending->code : -1;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each match's start, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace plot_testing
