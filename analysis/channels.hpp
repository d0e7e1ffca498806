// The console and the report channel of an analysis run.
#pragma once

#include <string_view>

#include "textio/console.hpp"
#include "textio/files.hpp"

namespace analysis {

inline textio::OutputChannel& screen() {
  return textio::console();
}
inline textio::OutputChannel& report() {
  return textio::output_file(4);
}

// A line of `blanks` blanks in the report, where the console gets an empty line.
void spacer(int blanks);

// The same line on the console, then in the report.
void both(std::string_view line);

}  // namespace analysis
