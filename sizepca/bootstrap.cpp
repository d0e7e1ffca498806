// The bootstrap command: intervals of a run's eigenvalues, vectors, loadings and isometry angle.
#include "sizepca/bootstrap.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "sizepca/inference/bootstrap_run.hpp"
#include "sizepca/inference/bootstrap_summary.hpp"
#include "sizepca/inference/sidecar_column.hpp"
#include "sizepca/inference/strata.hpp"
#include "sizepca/plot/bootstrap_figures.hpp"
#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/pending_outputs.hpp"
#include "sizepca/table/import/sidecars.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Filled by the option parser and read by run_bootstrap_command. A value here stands when its
// option is absent, and the help texts repeat 1000, 1 and 0.95, so the two change together. An
// empty string means that the option was not given.
struct BootstrapArguments {
  std::string report;
  int replicates = 1000;
  std::uint64_t seed = 1;
  double level = 0.95;
  std::string strata;
  std::string specimens;
  std::string variables;
  std::string data;
  std::string output;
};

// Gathers settings, inputs and strata, registers the two outputs, computes the texts, and only
// then writes and commits. Any exception before the commit leaves the command without reporting
// files as written.
void run_bootstrap_command(const BootstrapArguments& arguments) {
  inference::BootstrapSettings settings;
  settings.replicates = arguments.replicates;
  settings.seed = arguments.seed;
  settings.level = arguments.level;
  // Comes before any file is read, so that a refused setting ends the command early.
  inference::check_settings(settings);

  const inference::RunInputs inputs =
      inference::read_run_inputs(arguments.report, arguments.data, arguments.variables);
  fs::path specimens;
  // The specimens option matters only together with a strata column; otherwise the path stays
  // empty and no sidecar is read.
  if (!arguments.strata.empty()) {
    specimens = arguments.specimens.empty() ? specimens_path(inputs.data_file)
                                            : fs::path(arguments.specimens);
    // The column is read against the report's row count, and only the strata of the grouping are
    // kept for the resampling.
    settings.strata =
        inference::group_by(
            inference::read_specimen_column(specimens, static_cast<std::size_t>(inputs.report.rows),
                                            arguments.strata))
            .strata;
  }
  const fs::path output = arguments.output.empty()
                              ? inference::beside(arguments.report, "-bootstrap.csv")
                              : fs::path(arguments.output);
  // Derived from the output's name and not the report's, so that -o moves both files together. The
  // plot code supplies the rule, which keeps the name in one place.
  const fs::path settings_file = plot::bootstrap_settings_path(output);
  // The intervals and their settings are put in place together or not at all: a plot must not
  // caption new intervals with old settings.
  PendingOutputs outputs({inputs.report_file, inputs.data_file, inputs.variables_file, specimens});
  // Both references point to files that `outputs` owns, so they must not outlive it. The first is
  // still used after the second add, which must therefore leave it valid.
  AtomicFile& table = outputs.add(output);
  AtomicFile& settings_table = outputs.add(settings_file);

  // The long step. It runs after the outputs are registered, so that a refusal there does not cost
  // a finished resampling.
  const inference::BootstrapTexts texts =
      inference::bootstrap_texts(inputs, settings, arguments.strata);
  table.write(texts.csv);
  settings_table.write(texts.settings);
  outputs.commit();
  // Printed only after the commit, so that the lines never name files that are not yet in place.
  std::fputs(texts.summary.c_str(), stdout);
  std::printf("%s: the intervals; %s: their settings\n", output.string().c_str(),
              settings_file.string().c_str());
  if (!texts.warning.empty()) warn(texts.warning);
}

}  // namespace

// Puts together in memory what the command reads from files, and returns the texts without writing
// or printing them. Seed and level keep the defaults of the settings type, not those of
// BootstrapArguments.
inference::BootstrapTexts bootstrap_of_run(const Report& report, const std::string& report_file,
                                           const std::string& data_file, std::vector<float> values,
                                           std::vector<std::string> variables, int replicates) {
  inference::RunInputs inputs;
  inputs.report = report;
  inputs.report_file = report_file;
  inputs.data_file = data_file;
  // Taken by value and moved on, so a caller that moves its matrix in avoids copying R x C floats.
  inputs.values = std::move(values);
  inputs.variables = std::move(variables);
  inference::BootstrapSettings settings;
  settings.replicates = replicates;
  // The empty name stands for no strata column, the same value the command passes without
  // --strata.
  return inference::bootstrap_texts(inputs, settings, "");
}

void register_bootstrap(CLI::App& app) {
  // On the heap because the options keep references to these fields and the parser fills them
  // after this function has returned; a local struct would be gone by then.
  auto arguments = std::make_shared<BootstrapArguments>();
  CLI::App* command = app.add_subcommand(
      "bootstrap", "Bootstrap intervals of a run's components and of its isometry angle");
  command->add_option("--report", arguments->report, "The run's report (or printer) file")
      ->required()
      ->option_text("REPORT");
  command->add_option("-B,--replicates", arguments->replicates, "Replicates to draw (default 1000)")
      ->check(CLI::Range(2, 100000000))
      ->option_text("N");
  command->add_option("--seed", arguments->seed, "Seed of the resampling (default 1)")
      ->option_text("S");
  command->add_option("--level", arguments->level, "Level of the intervals (default 0.95)")
      ->check(CLI::Range(0.0, 1.0))
      ->option_text("L");
  command
      ->add_option("--strata", arguments->strata,
                   "Resample within the groups of this specimens column")
      ->option_text("COLUMN");
  command
      ->add_option("--specimens", arguments->specimens,
                   "Specimens sidecar (default: beside the data)")
      ->option_text("CSV");
  command
      ->add_option("--variables", arguments->variables,
                   "Variables sidecar (default: beside the data)")
      ->option_text("CSV");
  command->add_option("--data", arguments->data, "The data file (default: as the report names it)")
      ->option_text("FILE");
  command->add_option("-o,--output", arguments->output, "The CSV (default: REPORT-bootstrap.csv)")
      ->option_text("FILE");
  // The file names in the example follow the default output rule in run_bootstrap_command and must
  // change with it.
  command->footer(
      "Each replicate draws R specimens with replacement (within each group of COLUMN\n"
      "with --strata) and runs the report's analysis on them; components 2 to K are\n"
      "matched to the original's by the largest total |cosine| and reflected to it.\n"
      "Example:\n"
      "  sizepca bootstrap --report crabs-shapepc.rep -B 1000 --strata group\n"
      "writes crabs-shapepc-bootstrap.csv: quantity,component,variable,estimate,se,\n"
      "lower,upper for each eigenvalue, percent, cumulative percent, eigenvector\n"
      "element, loading, and the isometry angle (degrees); and beside it\n"
      "crabs-shapepc-bootstrap-settings.csv: replicates,used,stopped,seed,level,strata.\n"
      "sizepca plot --bootstrap crabs-shapepc-bootstrap.csv draws the intervals.");
  // The pointer is captured by value: this copy keeps the arguments alive until the parsed command
  // runs.
  command->callback([arguments] { run_bootstrap_command(*arguments); });
}

}  // namespace sizepca
