// Runs of SHAPEPC and GENCOMP on a data file in a test's folder, answered as a user would, for
// the tests that read their reports and files.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/run_program.hpp"

namespace sizepca_testing {

// The crabs unless told otherwise: the tests read runs on examples/crabs.dat or its import.
struct AnalysisRun {
  std::string program = "shapepc";      // or "gencomp"
  std::string data_file = "crabs.dat";  // in the folder
  int rows = 200;
  int columns = 5;
  int components = 0;              // K
  std::string report = "run.rep";  // or "LPT1:" for the printer file lpt1.prn
  std::string correlations = "run-correlations.txt";
  std::string scores = "run-scores.txt";
  std::string sizefree = "run-sizefree.txt";  // only when K = C
  bool quit_at_first_pause = false;           // "Q" at the results' first pause (K of 5 or more)
};

// The answers for `run`: help declined, the report, the data and its counts, the correlation
// matrix printed and saved, K, the scores saved, "C" at the pauses (or "Q" at the first one of
// the results), and for K = C the scaled size-free data saved.
std::string analysis_answers(const AnalysisRun& run);

// Runs it in `folder`; a run that does not end with status 0 fails the test.
testing_support::RunResult run_analysis(const AnalysisRun& run,
                                        const std::filesystem::path& folder);

// The text of an example file of the repository, for example "crabs.dat".
std::string example_text(const std::string& name);

}  // namespace sizepca_testing
