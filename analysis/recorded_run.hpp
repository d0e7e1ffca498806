// The whole console run of SHAPEPC or GENCOMP without its console: its answers known beforehand,
// its values from memory, its files written as the program writes them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/method.hpp"
#include "analysis/values_analysis.hpp"

namespace analysis {

// The answers of one console run, as the dialogue would take them. An empty file name answers
// "N" to the question that would ask for it.
struct RunAnswers {
  std::string report_file;       // the report routed to this file (relative to the working folder)
  std::string data_file;         // as typed: the name the report gives
  int rows = 0, cols = 0;        // R and C
  std::string correlation_file;  // the correlation matrix not printed, saved here
  int components = 0;            // K
  std::string scores_file;       // the scores saved here
  enum class SizeFree { none, raw, scaled } size_free = SizeFree::none;
  std::string size_free_file;  // with size_free
};

// Something to show on standard error while a long run works: the stage (total 0), and within
// the iteration the root about to be sought (done = k, total = K). May be empty.
struct Progress {
  std::function<void(std::string_view stage, int done, int total)> step;
};

// Runs the method's analysis with these answers: every file it writes (the report, the
// correlation, scores and size-free files) is byte for byte what the console program writes
// when run in the same working folder with the answers of answer_lines(). The values come from
// memory (they must equal what the data file holds, which the caller guarantees); the data file
// is not read. Nothing is written to the console. Returns what analyse_values returns (stopped
// and stage set when the run stopped; the report then holds what the console program's report
// holds at that point). A Break ends it by numeric::BreakRequested, its files closed. One
// recorded run at a time per process (it uses textio's file table and closes every file in it).
ValuesResult run_recorded(const Method& method, const RunAnswers& answers, const float* values,
                          const Progress& progress);

// The answers as the lines of an answer file the console program reads, each ending with a line
// end: help "C", "F", the report, the data file, R, C, "N", the correlation file's question and
// name, K, the scores file's question and name, "C" at every pause of the results and scores,
// the size-free answers (when K = C) and "C" at each of their pauses.
std::string answer_lines(const Method& method, const RunAnswers& answers);

}  // namespace analysis
