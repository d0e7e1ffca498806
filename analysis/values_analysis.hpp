// The analysis of a data matrix held in memory: the programs' stages without a console, a report
// or files, for callers that run many at once on many threads.
#pragma once

#include <string>
#include <vector>

#include "analysis/root_notes.hpp"
#include "analysis/run.hpp"
#include "analysis/taken_logs.hpp"

namespace analysis {

// The components wanted of one data matrix held in memory, with the programs' own stages.
struct ValuesRequest {
  // projection: SHAPEPC's method; deflation: GENCOMP's.
  SizeRemoval size_removal = SizeRemoval::projection;
  int rows = 0;        // R
  int cols = 0;        // C
  int components = 0;  // K, 1 to C
  // R x C, row after row: the raw measurements as the programs read them from a data file
  // (before values not above 0.000001 are raised to it).
  const float* values = nullptr;
  // Or the rows picked[0] to picked[R - 1] (from 0) of logs taken once: the same run as on
  // their values, without taking the logs again. `values` is then not read.
  const TakenLogs* taken = nullptr;
  const int* picked = nullptr;
  bool size_free = false;  // also the size-free data (K must be C)
  bool scaled = false;     // with size_free: scaled to each variable's raw mean and deviation
  bool scores = false;     // also the component scores
};

struct ValuesResult {
  // Empty when the analysis completed; else the message of the stop, as the program shows it
  // ("Overflow", "Illegal function call", "Division by zero", "Out of memory",
  // "ROOT NOT CONVERGING"), with `stage` naming where it stopped ("reading", "correlation",
  // "size component", "iteration", "results", "scores", "size-free data").
  std::string stopped;
  std::string stage;
  int rows = 0, cols = 0, roots = 0;       // R, C, and the roots computed (K)
  std::vector<float> eigenvalues;          // [k-1], k = 1..K, as reported (1E-08 if not positive)
  std::vector<float> percent, cumulative;  // [k-1], as reported
  std::vector<float> vectors;              // column k-1 at [(k-1) * C + (i-1)], unit length
  std::vector<float> loadings;             // the same layout
  std::vector<RootNotes> notes;            // [k-1]
  std::vector<float> scores;               // with request.scores: row r at [(r-1) * K + (k-1)]
  std::vector<float> size_free;            // with request.size_free: R x C, row after row
  long values_raised = 0;                  // values not above 0.000001, set to 0.000001
};

// The analysis of the console program on values in memory: the same stages in the same order,
// so every eigenvalue, vector, score and size-free value is the same bits as the program's run on
// a data file holding these values. No console, no report, no files and no state shared between
// calls: any number may run at once on different threads (inside a parallel loop their own loops
// run plainly). A Break still ends it by numeric::BreakRequested; every other failure is in
// `stopped`. A request outside its rules (no values, R or C below 1, K outside 1 to C, size-free
// data with K below C, taken logs of another C) is std::invalid_argument.
ValuesResult analyse_values(const ValuesRequest& request);

}  // namespace analysis
