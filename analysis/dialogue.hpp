// The pause and the output routing that both analysis programs share.
#pragma once

#include <string>

namespace analysis {

// Pauses with "TYPE C TO CONTINUE, Q TO QUIT..." and returns the answer; the caller decides what
// "Q" does.
std::string continue_or_quit();

// Opens the report channel on a file or the printer, as the user chooses.
void route_output();

}  // namespace analysis
