// The bootstrap command: intervals of a run's eigenvalues, vectors, loadings and isometry angle.
#pragma once

#include <string>
#include <vector>

#include "sizepca/inference/bootstrap_summary.hpp"
#include "sizepca/table/report/report.hpp"

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

// Adds "bootstrap" with its options to `app`; parsing it runs the command.
void register_bootstrap(CLI::App& app);

// The bootstrap of a run just made in-process (sizepca analyse --bootstrap N): `report` as read
// from its report file `report_file`, the data's values in memory (R x C, as the data file holds
// them) and the variables' names; N replicates with the command's defaults otherwise.
inference::BootstrapTexts bootstrap_of_run(const Report& report, const std::string& report_file,
                                           const std::string& data_file, std::vector<float> values,
                                           std::vector<std::string> variables, int replicates);

}  // namespace sizepca
