// Data input: the data file's name and dimensions in the report, the values read, raised and
// taken as logs.
#pragma once

#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/run.hpp"

namespace analysis {

// "DATA WERE READ FROM FILE: ..." with R and C as typed, between spacer lines.
void report_source(const Channels& out, std::string_view data_file, float rows, float cols);

// Rows 1 to R of `data` from `source`, in file order; a value not above 0.000001 is noted on the
// console and raised to it. Returns how many were raised.
long read_values(const Channels& out, Matrix& data, const Dimensions& dims, Dialogue& source);

// Every value replaced by its natural logarithm.
void take_logs(Matrix& values, const Dimensions& dims);

}  // namespace analysis
