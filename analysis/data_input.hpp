// Data input: the data file and its dimensions asked for, the values read and taken as logs.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Asks for the data file and its dimensions, sizes all storage, reads the values, clamps those
// not above 0.000001 and takes their natural logarithms.
void read_data(Run& run);

// Every data value replaced by its natural logarithm.
void take_logs(Run& run);

}  // namespace analysis
