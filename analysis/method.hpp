// How a program removes size, and the few texts that differ with it: SHAPEPC's and GENCOMP's.
#pragma once

#include <span>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/component_scores.hpp"
#include "analysis/run.hpp"

namespace analysis {

struct Method {
  SizeRemoval size_removal;
  ScoresWording scores;
  std::string_view scaling_prompt;  // the end of the size-free scaling question
  // The report's header, written once the report is open.
  void (*write_report_header)(const Channels& out);
};

// The size vector projected out of the correlation matrix (SHAPEPC).
const Method& shapepc_method();
// Size deflated like any other root (GENCOMP).
const Method& gencomp_method();

// The lines on the size projection under the title, as SHAPEPC's banner shows them.
extern const std::span<const std::string_view> kProjectionSourceLines;

}  // namespace analysis
