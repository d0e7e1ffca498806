// The bootstrap of a report's run: replicates of the specimens drawn with replacement, each
// analysed in-process, its components matched to the original's, and every quantity summarised
// by its standard error and percentile interval.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/values_analysis.hpp"
#include "sizepca/inference/intervals.hpp"
#include "sizepca/inference/resampling.hpp"
#include "sizepca/inference/run_inputs.hpp"

namespace sizepca::inference {

struct BootstrapSettings {
  int replicates = 1000;
  std::uint64_t seed = 1;
  double level = 0.95;
  Strata strata;         // empty: the specimens are drawn from all of them
  bool progress = true;  // the bar on standard error, at a terminal
};

// Where a replicate keeps each quantity of K components of C variables, its components in the
// original's order (matched and reflected): component k (from 0) of the eigenvalues, percents
// and cumulative percents at eigenvalues() + k, ...; element i of eigenvector or loading k at
// vectors() + k * C + i, loadings() + k * C + i.
struct ReplicateLayout {
  std::size_t components = 0, columns = 0;
  std::size_t eigenvalues() const { return 0; }
  std::size_t percent() const { return components; }
  std::size_t cumulative() const { return 2 * components; }
  std::size_t vectors() const { return 3 * components; }
  std::size_t loadings() const { return vectors() + components * columns; }
  std::size_t size() const { return loadings() + components * columns; }
};

// One replicate; its quantities are in BootstrapResult::values.
struct Replicate {
  std::string stopped;  // empty when the analysis completed; else what stopped it
  double isometry_angle = 0;
};

// One line of the output: quantity, component (0 for none), variable (empty for none), the
// original run's estimate and the replicates' summary.
struct QuantityRow {
  std::string quantity;
  int component = 0;
  std::string variable;
  double estimate = 0;
  Interval interval;
};

struct BootstrapResult {
  analysis::ValuesResult original;
  double isometry_angle = 0;
  std::vector<Replicate> replicates;  // [b - 1]
  // The replicates' quantities in one block (one allocation, not one a replicate), replicate b
  // from (b - 1) * layout.size() on; left as they are for a replicate that stopped.
  ReplicateLayout layout;
  std::vector<float> values;
  std::span<const float> values_of(std::size_t b) const {
    return std::span<const float>(values).subspan((b - 1) * layout.size(), layout.size());
  }
  int used = 0;
  int stopped = 0;
  std::map<std::string, int> stops;  // how many stopped with each message
  std::vector<QuantityRow> rows;     // in the order of the output
};

// Runs the original analysis (a DataError when it stops, or when it does not give the report's
// eigenvalues) and the replicates on all threads: the result is the same for any count.
BootstrapResult run_bootstrap(const RunInputs& inputs, const BootstrapSettings& settings);

// The rows from the replicates: for every quantity, component and variable in turn.
std::vector<QuantityRow> summarise(const RunInputs& inputs, const BootstrapResult& result,
                                   double level);

// The CSV: quantity,component,variable,estimate,se,lower,upper.
std::string bootstrap_csv(const std::vector<QuantityRow>& rows);

// The settings beside the CSV, for the figures' captions: one line under the header
// replicates,used,stopped,seed,level,strata (the column resampled within, or empty).
std::string bootstrap_settings_csv(const BootstrapSettings& settings, const BootstrapResult& result,
                                   std::string_view strata);

// A DataError when fewer than two replicates are asked for or the level is not between 0 and 1.
void check_settings(const BootstrapSettings& settings);

}  // namespace sizepca::inference
