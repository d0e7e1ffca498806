// An analysis run from the output routing on: the stages in their order, for either program.
#pragma once

#include <string_view>

#include "analysis/component_scores.hpp"
#include "analysis/run.hpp"

namespace analysis {

// How a program removes size, and the few texts that differ with it.
struct Method {
  SizeRemoval size_removal;
  ScoresWording scores;
  std::string_view scaling_prompt;  // the end of the size-free scaling question
};

// Routes the output, writes the report header with `write_report_header`, then takes the stages
// from the data file to the end of the run on one set of storage.
void analyse(const Method& method, void (*write_report_header)());

}  // namespace analysis
