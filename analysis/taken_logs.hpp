// A data matrix's logs and their exponentials taken once, for callers that analyse many
// selections of its rows (the bootstrap's replicates): each stage would take the same bits
// again from every selection, value by value, so gathering them gives the same run.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/run.hpp"

namespace analysis {

struct TakenLogs {
  int rows = 0, cols = 0;
  std::vector<float> logs;           // R x C, row after row: each value as read (raised), its log
  std::vector<double> exponentials;  // e to each of those logs, as the standardizing takes it
  std::vector<long> raised;          // [row]: its values raised to 0.000001
};

// The logs of an R x C matrix held row after row, as reading and taking logs leave them. A value
// whose log fails (not finite) stops as the stage would: numeric::FatalError.
TakenLogs take_logs_once(const float* values, int rows, int cols);

// The rows of a selection: row i (from 1) is row picked[i - 1] (from 0) of `taken`.
struct SelectedRows {
  const TakenLogs& taken;
  const int* picked;

  const float* logs_of(int i) const { return taken.logs.data() + row_start(i); }
  // e to the log of row i, variable j (both from 1).
  double exponential(int i, int j) const {
    return taken.exponentials[row_start(i) + static_cast<std::size_t>(j - 1)];
  }

 private:
  std::size_t row_start(int i) const {
    return static_cast<std::size_t>(picked[i - 1]) * static_cast<std::size_t>(taken.cols);
  }
};

// The selection's logs into rows 1 to R, columns 1 to C of `logs`; returns the values that were
// raised in its rows, as reading them would count.
long gather_logs(const SelectedRows& rows, Matrix& logs, const Dimensions& dims);

}  // namespace analysis
