// The export command: a run's results out as labelled CSV, or eigenvectors for VUZEDI.
#include "sizepca/export.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/output.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/results_csv.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Turns one run's report and, where a table needs it, a separate file of numbers into a single
// labelled table or eigenvector matrix. Each row of a command list becomes a subcommand whose
// options fill an argument struct, and parsing it calls one run function. The report is read
// first, because its counts of rows, columns and components go to the readers of the other inputs.
// The chosen table's inputs are then gathered into one struct, a writer turns that into bytes
// without opening any file itself, and the output is committed last.
struct ExportArguments {
  ExportTable what = ExportTable::scores;
  std::string report;
  std::string output;
  std::string values;  // the scores, size-free or correlation file
  std::string specimens;
  std::string variables;
  bool matrix = false;
  bool notes = false;
  bool factors = false;  // the specimens sidecar's group columns after the joined group
};

// The report's notes on what its data file held go on standard error, whatever is exported,
// so that results read from a doubtful data file do not pass unremarked.
void show_report_notes(const ExportArguments& arguments, const Report& report) {
  // Each note carries the report's path as it was typed. Standard error keeps the notes out of a
  // table that goes to standard output.
  for (const std::string& note : report.notes) {
    std::fprintf(stderr, "sizepca: %s: %s\n", arguments.report.c_str(), note.c_str());
  }
}

SpecimensTable specimens_of(const ExportArguments& arguments, const Report& report) {
  // The sidecar is optional: without --specimens the table stays empty and the export goes on
  // without labels or groups.
  if (arguments.specimens.empty()) return {};
  return read_specimens_table(arguments.specimens, static_cast<std::size_t>(report.rows));
}

// The specimens are moved out of a local table that is not needed afterwards. The factor names are
// handed on only with --factors; otherwise input.factor_names stays empty and no group columns
// follow the joined one.
void add_specimens(ExportInput& input, const ExportArguments& arguments, const Report& report) {
  SpecimensTable table = specimens_of(arguments, report);
  input.specimens = std::move(table.specimens);
  if (arguments.factors) input.factor_names = std::move(table.factor_names);
}

std::vector<std::string> variables_of(const ExportArguments& arguments, const Report& report) {
  const auto columns = static_cast<std::size_t>(report.columns);
  // Without a sidecar the names are made from C alone, so a report with 5 variables asks for 5
  // default names.
  if (arguments.variables.empty()) return default_variable_names(columns);
  return read_variables(arguments.variables, columns);
}

std::vector<float> values_of(const ExportArguments& arguments, const Report& report,
                             std::string_view what) {
  // The correlation matrix is C by C, the other two tables R by C. With 200 specimens and 5
  // variables, scores are read as 200 rows of 5 values and correlations as 5 rows of 5.
  const auto rows = static_cast<std::size_t>(
      arguments.what == ExportTable::correlations ? report.columns : report.rows);
  return read_value_file(arguments.values, rows, static_cast<std::size_t>(report.columns), what);
}

void run_export(const ExportArguments& arguments) {
  const fs::path output = arguments.output;
  // An empty path means standard output, where there is no file to protect. Options that were not
  // given take part in the check as empty paths.
  if (!output.empty()) {
    const fs::path report_path = arguments.report;
    const fs::path values = arguments.values;
    const fs::path specimens = arguments.specimens;
    const fs::path variables = arguments.variables;
    refuse_output_over_input(output, {&report_path, &values, &specimens, &variables});
  }
  const Report report = read_report(arguments.report);
  show_report_notes(arguments, report);
  const auto columns = static_cast<std::size_t>(report.columns);
  const auto components = static_cast<std::size_t>(report.components);

  // Everything is read and checked before the output is created.
  ExportInput input{report, arguments.report, nullptr,        columns, {},
                    {},     arguments.matrix, arguments.notes};
  // The input struct holds only a pointer to these values and a reference to the report, so both
  // must live in this function until write_export has returned.
  std::vector<float> values;
  switch (arguments.what) {
    case ExportTable::scores:
      values = values_of(arguments, report, "scores");
      add_specimens(input, arguments, report);
      break;
    case ExportTable::sizefree:
      // This comes before the values are read, so a run with K below C is refused whatever the
      // size-free file holds.
      require_all_components(report, arguments.report);
      values = values_of(arguments, report, "size-free data");
      add_specimens(input, arguments, report);
      input.variables = variables_of(arguments, report);
      break;
    case ExportTable::correlations:
      values = values_of(arguments, report, "correlations");
      input.variables = variables_of(arguments, report);
      break;
    case ExportTable::eigenvalues:
      // This table comes from the report alone, so there is nothing more to read.
      break;
    case ExportTable::eigenvectors:
    case ExportTable::loadings:
      require_tables(report, arguments.report);
      // The VUZEDI layout is built from the report without names, so with --matrix a variables
      // sidecar is not read even if one is given.
      if (!arguments.matrix) input.variables = variables_of(arguments, report);
      break;
  }
  // This is set for every table. For the eigenvalues, eigenvectors and loadings it points to an
  // empty vector, which write_export does not touch.
  input.values = &values;

  Output out(output);
  write_export(arguments.what, input, [&](std::string_view bytes) { out.write(bytes); });
  // An exception from write_export skips this call, so a table that was only partly written is not
  // committed.
  out.commit();
  if (arguments.matrix) {
    // For a run with K = 3 and C = 5 this reads "3 rows (eigenvectors), 5 columns (variables)". It
    // goes to standard error because standard output may be carrying the matrix itself.
    const std::string counts = concat({std::to_string(components), " rows (eigenvectors), ",
                                       std::to_string(columns), " columns (variables)"});
    if (output.empty()) {
      std::fprintf(stderr, "%s\n", counts.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", output.c_str(), counts.c_str());
    }
  }
}

// The description from which add_command builds one subcommand. A null values_option marks a table
// made from the report alone, and values_help is then null too. The specimens flag brings both
// --specimens and --factors.
struct Command {
  const char* name;
  ExportTable what;
  const char* description;
  const char* values_option;  // the option naming the file of values, if any
  const char* values_help;
  bool specimens;
  bool variables;
  const char* example;
};

// These rows must agree with the switch in run_export: a table that calls values_of there needs a
// values_option here, and one that reads a sidecar needs its flag. Otherwise the path could not be
// given and would stay empty.
constexpr Command kCommands[] = {
    {"scores", ExportTable::scores, "The component scores of every specimen on the K components",
     "--scores", "The scores file of the run", true, false,
     "sizepca export scores --report crabs.rep --scores crabs-scores.txt \\\n"
     "    --specimens crabs.specimens.csv -o crabs-scores.csv"},
    {"sizefree", ExportTable::sizefree, "The size-free data of every specimen (a run with K = C)",
     "--sizefree", "The size-free data file of the run", true, true,
     "sizepca export sizefree --report crabs.rep --sizefree crabs-sizefree.txt \\\n"
     "    --specimens crabs.specimens.csv --variables crabs.variables.csv \\\n"
     "    -o crabs-sizefree.csv"},
    {"correlations", ExportTable::correlations, "The correlation matrix, with the variables' names",
     "--correlations", "The correlation matrix file of the run", false, true,
     "sizepca export correlations --report crabs.rep \\\n"
     "    --correlations crabs-correlations.txt --variables crabs.variables.csv"},
    {"eigenvalues", ExportTable::eigenvalues,
     "The eigenvalue, percent and cumulative percent of each component", nullptr, nullptr, false,
     false, "sizepca export eigenvalues --report crabs.rep -o crabs-eigenvalues.csv"},
    {"eigenvectors", ExportTable::eigenvectors,
     "The eigenvector elements of each component, as the report prints them", nullptr, nullptr,
     false, true,
     "sizepca export eigenvectors --report crabs.rep --variables crabs.variables.csv\n"
     "  sizepca export eigenvectors --report crabs.rep --matrix -o crabs-vectors.txt"},
    {"loadings", ExportTable::loadings, "The loadings of each component, as the report prints them",
     nullptr, nullptr, false, true,
     "sizepca export loadings --report crabs.rep --variables crabs.variables.csv"},
};

void add_command(CLI::App& parent, const Command& command) {
  CLI::App* sub = parent.add_subcommand(command.name, command.description);
  sub->group("What to export");
  // CLI11 writes the parsed values into these fields by reference, after this function has
  // returned. The callback's copy of the pointer keeps the struct alive until then.
  auto arguments = std::make_shared<ExportArguments>();
  // No option sets this field; it is how run_export knows which subcommand was chosen.
  arguments->what = command.what;
  sub->add_option("--report", arguments->report,
                  "The report file (or printer file) of the SHAPEPC or GENCOMP run")
      ->required()
      ->type_name("REPORT");
  if (command.values_option != nullptr) {
    sub->add_option(command.values_option, arguments->values, command.values_help)
        ->required()
        ->type_name("FILE");
  }
  if (command.specimens) {
    sub->add_option("--specimens", arguments->specimens,
                    "The specimens sidecar of the data file (labels and groups)")
        ->type_name("CSV");
  }
  if (command.specimens) {
    sub->add_flag("--factors", arguments->factors,
                  "A column for each group column of the specimens sidecar, after \"group\"");
  }
  if (command.variables) {
    sub->add_option("--variables", arguments->variables,
                    "The variables sidecar of the data file (names; default V1, V2, ...)")
        ->type_name("CSV");
  }
  // Offered for the eigenvectors alone: write_export tests the matrix flag before it asks which of
  // the two tables is wanted, so with loadings the flag would write eigenvectors.
  if (command.what == ExportTable::eigenvectors) {
    sub->add_flag("--matrix", arguments->matrix,
                  "Write the layout VUZEDI reads (one eigenvector a line) and its counts on "
                  "stderr");
  }
  if (command.what == ExportTable::eigenvalues) {
    sub->add_flag("--notes", arguments->notes,
                  "Add a column \"note\": how each root was found (refined, found again, direct) "
                  "and whether it was not positive (reported as 1E-08)");
  }
  sub->add_option("-o,--output", arguments->output, "The output file (default: standard output)")
      ->type_name("FILE");
  sub->footer(concat({"Example:\n  ", command.example, "\n"}));
  // CLI11 calls this once the subcommand's options are parsed, so the struct is filled by then.
  // The pointer must be captured by value.
  sub->callback([arguments] { run_export(*arguments); });
}

}  // namespace

void require_all_components(const Report& report, std::string_view name) {
  // With K = 3 and C = 5 this fails and the message says "3 of 5"; with K = 5 it returns without a
  // word.
  if (report.components >= report.columns) return;
  fail(concat({name, ": the run extracted ", std::to_string(report.components), " of ",
               std::to_string(report.columns),
               " components, and size-free data come only from a run that extracts all"}));
}

// Checks nothing itself. The caller must have set values for the first three tables, where the
// pointer is followed without a test, and must have made the checks on the report that run_export
// makes.
void write_export(ExportTable what, const ExportInput& input, const TextSink& write) {
  const Report& report = input.report;
  const auto rows = static_cast<std::size_t>(report.rows);
  switch (what) {
    case ExportTable::scores:
      // The stride is C but only K names are passed, so with K below C a row of values is longer
      // than its list of names.
      write_specimen_table(*input.values, rows, input.stride,
                           component_names(static_cast<std::size_t>(report.components)),
                           input.specimens, write, input.factor_names);
      return;
    case ExportTable::sizefree:
      write_specimen_table(*input.values, rows, input.stride, input.variables, input.specimens,
                           write, input.factor_names);
      return;
    case ExportTable::correlations:
      // Neither a row count nor a stride is passed, since the matrix is square with one name for
      // each side.
      write(correlations_csv(*input.values, input.variables));
      return;
    case ExportTable::eigenvalues:
      write(eigenvalues_csv(report, input.notes));
      return;
    case ExportTable::eigenvectors:
    case ExportTable::loadings:
      // The names are used only for the CSV form. The last argument is what tells loadings from
      // eigenvectors.
      write(input.matrix ? eigenvector_matrix(report)
                         : components_csv(report, input.variables, what == ExportTable::loadings));
      return;
  }
}

void register_export(CLI::App& app) {
  CLI::App* command =
      app.add_subcommand("export", "Write the results of a SHAPEPC or GENCOMP run as CSV");
  // Exactly one table must be named, so "sizepca export" by itself is a usage error.
  command->require_subcommand(1);
  // Its own labels: what to export is a WHAT, not a COMMAND.
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->label("SUBCOMMAND", "WHAT");
  // A new CLI11 subcommand takes over its parent's formatter when it is added, so this has to come
  // before the loop for the labels to reach the subcommands as well.
  command->formatter(formatter);
  for (const Command& what : kCommands) add_command(*command, what);
  command->footer(
      "Example:\n"
      "  sizepca export scores --report crabs.rep --scores crabs-scores.txt \\\n"
      "    --specimens crabs.specimens.csv -o crabs-scores.csv\n"
      "Run 'sizepca export WHAT --help' for the options of each.\n");
}

}  // namespace sizepca
