// A crabs analysis in a test's folder with the sidecars of the crabs table, and `sizepca plot`
// run on it as a user runs it.
#pragma once

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace plot_testing {

// The crabs (200 specimens, 5 variables) analysed by `program` with `components` components
// (with "Q" at the results' first pause when `quit_tables`, so the report holds the tables of
// components 1 to 4 only) in a fresh folder holding run.rep, run-scores.txt, crabs.dat,
// crabs.specimens.csv (labels BM1..OF50, groups "B M", "B F", "O M", "O F") and crabs.variables.csv
// (FL, RW, CL, CW, BD).
struct CrabsRun {
  explicit CrabsRun(const std::string& program = "shapepc", int components = 5,
                    bool quit_tables = false);

  testing_support::TempDir folder;
  // `sizepca plot --report run.rep --scores SCORES` and `arguments`, in the folder.
  testing_support::RunResult plot(const std::vector<std::string>& arguments,
                                  const std::string& scores = "run-scores.txt") const;
  // The same with both sidecars and -o crabs.html; a run that fails fails the test.
  testing_support::RunResult plot_crabs_page() const;
  std::string read(const std::filesystem::path& name) const;
  // The names of the files in a folder of the run's folder.
  std::set<std::string> files_in(const std::filesystem::path& name = ".") const;
};

inline const std::vector<std::string> kCrabGroups = {"B M", "B F", "O M", "O F"};
inline const std::vector<std::string> kSidecars = {"--specimens", "crabs.specimens.csv",
                                                   "--variables", "crabs.variables.csv"};

// Runs `command` (found on PATH, no shell) in `folder` with its output and errors on /dev/null;
// its exit status, or -1 when it did not end by itself within `timeout` (it is killed then).
int run_command(const std::vector<std::string>& command, const std::filesystem::path& folder,
                std::chrono::seconds timeout);

// PATH for the program runs of one test (run_program passes on the test's own), given back at
// the end.
class PathForRuns {
 public:
  explicit PathForRuns(const std::string& path);
  PathForRuns(const PathForRuns&) = delete;
  PathForRuns& operator=(const PathForRuns&) = delete;
  ~PathForRuns();

 private:
  std::string saved_;
};

// How often `part` occurs in `text`.
int count_of(const std::string& text, const std::string& part);

}  // namespace plot_testing
