// Comparing the components of groups of specimens: each group's analysis (and that of all
// specimens together), the angle between every pair of their components 2..K, how likely a
// random direction is to come as close, and bootstrap intervals of the same-component angles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/values_analysis.hpp"
#include "sizepca/inference/intervals.hpp"
#include "sizepca/inference/run_inputs.hpp"
#include "sizepca/inference/strata.hpp"

namespace sizepca::inference {

// The name that stands for all specimens together.
inline constexpr const char* kAllSpecimens = "(all)";

struct CompareSettings {
  int components = 0;  // K, 2 to C
  int replicates = 0;  // 0: no intervals
  std::uint64_t seed = 1;
  double level = 0.95;
  bool progress = true;
};

// A group analysed, or all specimens together.
struct Unit {
  std::string name;
  std::vector<int> members;  // 0-based rows, in file order
  analysis::ValuesResult result;
};

struct Skipped {
  std::string name;
  int size = 0;
  std::string reason;
};

struct AngleRow {
  int unit_a = 0;  // indices into the units
  int unit_b = 0;
  int component_a = 0;  // 2 to K
  int component_b = 0;
  double angle = 0;  // degrees
  double p_random = 0;
  Interval interval;  // with replicates, and only where component_a == component_b
};

struct CompareResult {
  std::vector<Unit> units;  // the groups compared, in the order they first appear, then (all)
  std::vector<Skipped> skipped;
  std::vector<AngleRow> rows;  // pair by pair: the groups' pairs, then each group with (all)
  int replicates = 0;
  long stopped = 0;  // replicate analyses that stopped (of replicates x units)
};

// A group with fewer than 3 specimens, or no more than the variables, is skipped; so is one
// whose analysis stops. A DataError when fewer than two groups are left, or K is not 2 to C.
CompareResult run_compare(const RunInputs& inputs, const Grouping& grouping,
                          const CompareSettings& settings);

// The CSV: group_a,group_b,component_a,component_b,angle,p_random[,lower,upper].
std::string compare_csv(const CompareResult& result, bool intervals);

// The CSV beside it: group,component,eigenvalue,percent.
std::string groups_eigenvalues_csv(const CompareResult& result);

}  // namespace sizepca::inference
