// The compare command: do groups of specimens share their shape components?
#include "sizepca/compare.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "sizepca/inference/compare_run.hpp"
#include "sizepca/inference/compare_summary.hpp"
#include "sizepca/inference/sidecar_column.hpp"
#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/output.hpp"
#include "sizepca/table/files/pending_outputs.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Zero components or replicates mean that the option was not given: the report's number of
// components is used, and no intervals are asked for. Both options accept nothing below 2, so a
// typed value cannot be mistaken for this.
struct CompareArguments {
  std::string report;
  std::string specimens;
  std::string by;
  int components = 0;
  int replicates = 0;
  std::uint64_t seed = 1;
  double level = 0.95;
  std::string data;
  std::string output;
};

// STEM-groups-eigenvalues.csv beside the output, STEM being its name without ".csv".
fs::path eigenvalues_path(const fs::path& output) {
  std::string name = output.filename().string();
  // apes-compare.csv gives apes-compare-groups-eigenvalues.csv. Another ending is kept, so
  // angles.txt gives angles.txt-groups-eigenvalues.csv; in either case the name differs from the
  // output's.
  if (name.ends_with(".csv")) name.resize(name.size() - 4);
  return output.parent_path() / concat({name, "-groups-eigenvalues.csv"});
}

// Reads the run and the groups, registers both outputs, compares, and prints once the files are
// committed. The report's row count ties the sidecar to the data.
void run_compare_command(const CompareArguments& arguments) {
  // The empty last argument is the variables file, for which this command has no option.
  const inference::RunInputs inputs =
      inference::read_run_inputs(arguments.report, arguments.data, {});
  const fs::path specimens = arguments.specimens;
  // The whole grouping is kept, since the comparison takes it as it is; the bootstrap command
  // needs only its strata.
  const inference::Grouping grouping = inference::group_by(inference::read_specimen_column(
      specimens, static_cast<std::size_t>(inputs.report.rows), arguments.by));
  inference::CompareSettings settings;
  // For a report with 5 components, no -K gives 5 and -K 3 gives 3.
  settings.components = arguments.components > 0 ? arguments.components : inputs.report.components;
  settings.replicates = arguments.replicates;
  settings.seed = arguments.seed;
  settings.level = arguments.level;

  const fs::path output = arguments.output.empty()
                              ? inference::beside(arguments.report, "-compare.csv")
                              : fs::path(arguments.output);
  // Follows the output, so -o moves both files.
  const fs::path eigenvalues = eigenvalues_path(output);
  // The angles and the groups' eigenvalues are put in place together or not at all.
  PendingOutputs outputs({inputs.report_file, inputs.data_file, specimens});
  // Registered before the comparison, so that a refusal comes ahead of the long step. `outputs`
  // owns the files, and both references are used until its commit.
  AtomicFile& angles_file = outputs.add(output);
  AtomicFile& eigenvalues_file = outputs.add(eigenvalues);

  const inference::CompareResult result = inference::run_compare(inputs, grouping, settings);
  // The flag says whether intervals were asked for, by the same zero that marks an absent -B.
  angles_file.write(inference::compare_csv(result, settings.replicates > 0));
  eigenvalues_file.write(inference::groups_eigenvalues_csv(result));
  // Both texts must be written by now; the commit puts the two files in place, and the summary is
  // printed only after it.
  outputs.commit();
  std::fputs(inference::compare_summary(inputs, settings, result).c_str(), stdout);
  std::printf("\n%s: %zu angles; %s: the groups' eigenvalues\n", output.string().c_str(),
              result.rows.size(), eigenvalues.string().c_str());
}

}  // namespace

// Ties each option to a field of the arguments and leaves the work to the callback. Report,
// specimens and column are required, so the command never has to look for a sidecar by itself.
void register_compare(CLI::App& app) {
  // Shared with the callback because parsing happens after this function returns, when the options
  // still write into these fields.
  auto arguments = std::make_shared<CompareArguments>();
  CLI::App* command = app.add_subcommand(
      "compare", "Angles between the components of groups of specimens, against chance");
  command->add_option("--report", arguments->report, "The run's report (or printer) file")
      ->required()
      ->option_text("REPORT");
  command->add_option("--specimens", arguments->specimens, "Specimens sidecar: the groups")
      ->required()
      ->option_text("CSV");
  command->add_option("--by", arguments->by, "Its column of groups (group, or a group column)")
      ->required()
      ->option_text("COLUMN");
  command
      ->add_option("-K,--components", arguments->components,
                   "Components of each analysis (default: the report's)")
      ->check(CLI::Range(2, 32766))
      ->option_text("N");
  // The help names no default because leaving the option out means no resampling for intervals,
  // not some usual number of replicates.
  command
      ->add_option("-B,--replicates", arguments->replicates,
                   "Bootstrap intervals of the angles from N replicates")
      ->check(CLI::Range(2, 100000000))
      ->option_text("N");
  command->add_option("--seed", arguments->seed, "Seed of the resampling (default 1)")
      ->option_text("S");
  command->add_option("--level", arguments->level, "Level of the intervals (default 0.95)")
      ->check(CLI::Range(0.0, 1.0))
      ->option_text("L");
  command->add_option("--data", arguments->data, "The data file (default: as the report names it)")
      ->option_text("FILE");
  command->add_option("-o,--output", arguments->output, "The CSV (default: REPORT-compare.csv)")
      ->option_text("FILE");
  // For C = 3 the formula for P reduces to 1 - cos(angle): an angle of 60 degrees gives 0.5, and
  // an angle of 0 gives 0. A small P thus marks components closer than chance would bring them.
  command->footer(
      "Runs the report's analysis on the specimens of each group of COLUMN and on\n"
      "all of them, (all); a group of fewer than 3 specimens, or of no more than the\n"
      "variables, is skipped. For every pair, the angle between components i and j\n"
      "(2 to K) and P, how often a random direction comes as close:\n"
      "I(sin^2 angle; (C - 1)/2, 1/2).\n"
      "Example:\n"
      "  sizepca compare --report apes-shapepc.rep --specimens apes.specimens.csv \\\n"
      "      --by group -B 200\n"
      "writes apes-shapepc-compare.csv (group_a,group_b,component_a,component_b,angle,\n"
      "p_random,lower,upper) and apes-shapepc-compare-groups-eigenvalues.csv.");
  // Runs once the options have been parsed and checked; the captured copy of the pointer is what
  // keeps the arguments alive until then.
  command->callback([arguments] { run_compare_command(*arguments); });
}

}  // namespace sizepca
