// An analysis run from the output routing on: the stages in their order, for either program,
// with its answers and data from a dialogue.
#pragma once

#include "analysis/dialogue.hpp"
#include "analysis/method.hpp"
#include "analysis/values_analysis.hpp"

namespace analysis {

// Routes the output, writes the method's report header, then takes the stages from the data to
// the end of the run on one set of storage, asking `dialogue` and printing on its channels.
// `found` keeps the results as they are reported and the stage the run has come to; on the
// non-convergence stop `found.stopped` is set and the run returns. Failures are thrown.
void analyse(const Method& method, Dialogue& dialogue, ValuesResult& found);

// The run at the console: the questions asked there, the data from the data file.
void analyse_at_console(const Method& method);

}  // namespace analysis
