// The file numbers of an analysis run, and its two output channels: the console and the report.
#pragma once

#include <string_view>

#include "textio/console.hpp"
#include "textio/files.hpp"

namespace analysis {

inline constexpr int kDataFile = 1;
inline constexpr int kCorrelationFile = 2;
inline constexpr int kSizeFreeFile = 2;  // the correlation-matrix file is closed by then
inline constexpr int kScoresFile = 3;
inline constexpr int kReportFile = 4;

inline textio::OutputChannel& screen() {
  return textio::console();
}
inline textio::OutputChannel& report() {
  return textio::output_file(kReportFile);
}

// A line of `blanks` blanks in the report, where the console gets an empty line.
void spacer(int blanks);

// The same line on the console, then in the report.
void both(std::string_view line);

// Two blanks and `value` in the free number format (or through `pattern`), on the console and
// then in the report: an item of a row of numbers.
void both_item(float value);
void both_item(float value, textio::NumericTemplate pattern);

}  // namespace analysis
