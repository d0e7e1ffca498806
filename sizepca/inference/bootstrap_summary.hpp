// What the bootstrap prints: the eigenvalues with their intervals, the isometry angle with its
// interval, and the replicates used and stopped.
#pragma once

#include <string>
#include <string_view>

#include "sizepca/inference/bootstrap_run.hpp"

namespace sizepca::inference {

std::string bootstrap_summary(const RunInputs& inputs, const BootstrapSettings& settings,
                              const BootstrapResult& result);

// The warning for more than 5 % of the replicates stopped, or empty.
std::string stopped_warning(const BootstrapResult& result);

// Everything a command writes of one bootstrap: the CSV, the settings beside it, the summary for
// standard output and the warning (or empty) for standard error.
struct BootstrapTexts {
  std::string csv;
  std::string settings;
  std::string summary;
  std::string warning;
};

// Runs the bootstrap (run_bootstrap) and words its results; `strata` names the column resampled
// within, for the settings (empty for none).
BootstrapTexts bootstrap_texts(const RunInputs& inputs, const BootstrapSettings& settings,
                               std::string_view strata);

}  // namespace sizepca::inference
