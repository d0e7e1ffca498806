// The import command: a table in, a data file and its two sidecars out.
#include "sizepca/import.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/import_files.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Reads a table of cells and writes it as a data file with a specimens and a variables sidecar,
// then reports what was taken, left out or doubtful. Option values land in a shared struct while
// the command line is parsed, and are turned into the importer's own options only afterwards. The
// run then keeps a fixed order: contradictions and clashing paths are refused before an output is
// opened, rows go out during reading, the outputs are committed, and the warnings and the line of
// counts come last.
struct ImportArguments {
  std::string table;
  std::string output;
  std::shared_ptr<TableArguments> reading;
};

// "2-6, 9": the columns as runs of consecutive numbers.
std::string column_runs(const std::vector<std::size_t>& columns) {
  std::string text;
  for (std::size_t i = 0; i < columns.size();) {
    // j moves to the end of the run that starts at i. For 2, 3, 4, 5, 6, 9 the first pass gives
    // "2-6" and the second ", 9". Only ascending neighbours join, so 3, 2 stays "3, 2".
    std::size_t j = i;
    while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(columns[i]);
    if (j > i) text += concat({"-", std::to_string(columns[j])});
    i = j + 1;
  }
  return text;
}

// The measurement columns the import chose itself, by number and name (the first two and the last
// of a long list), so that a column taken by mistake shows before the analysis.
std::string columns_taken(const fs::path& table_path, const ImportedTable& table) {
  std::string names;
  const std::size_t count = table.variables.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Up to six names are all shown. Of eight, the first, second and eighth are, and the dots are
    // added once, at the third.
    if (count > 6 && i >= 2 && i + 1 < count) {
      if (i == 2) names += ", ...";
      continue;
    }
    names += concat({i == 0 ? "" : ", ", table.variables[i]});
  }
  return concat({table_path.string(), ": the measurements are columns ",
                 column_runs(table.measure_columns), " (", names, "); --columns chooses others"});
}

void run_import(const ImportArguments& arguments) {
  const fs::path table_path = arguments.table;
  // The extension is replaced on a copy, so table_path still names the input: crabs.csv gives
  // crabs.dat. The sidecar paths follow from the data path, not from the table's.
  const fs::path data_path = arguments.output.empty()
                                 ? fs::path(table_path).replace_extension(".dat")
                                 : fs::path(arguments.output);
  const fs::path specimens = specimens_path(data_path);
  const fs::path variables = variables_path(data_path);
  // This must come before the outputs are set up. Without -o, a table that is itself called
  // crabs.dat would otherwise be its own output.
  for (const fs::path* output : {&data_path, &specimens, &variables}) {
    refuse_output_over_input(*output, {&table_path});
  }

  // The data file is written as the table is read, where it can be.
  ImportOutputs outputs(data_path);
  // The rows go to the sink while the table is being read, so an error in a late row is thrown
  // after output has begun; it then skips the commit below.
  const ImportedTable table = import_table(table_path, import_options(*arguments.reading),
                                           kImportBlockSize, outputs.sink());

  // A false result is only a warning: with a pipe as the data file, for instance, the import still
  // goes on to its other notes and the counts.
  if (!outputs.commit(table)) {
    warn(concat({data_path.string(), " is not a regular file: its sidecars ", specimens.string(),
                 " and ", variables.string(), " are not written"}));
  }

  // The count tells whether --columns was given at all. Columns the user named need no such note.
  if (arguments.reading->columns_option->count() == 0) warn(columns_taken(table_path, table));
  warn_about_table(table);
  std::printf("%s: %zu rows (specimens), %zu columns (variables)\n", data_path.c_str(), table.rows,
              table.columns);
}

}  // namespace

// Call this only after parsing, as the option counts are zero before. A setting whose option was
// not given is left as ImportOptions has it, which leaves the choice to the importer.
ImportOptions import_options(const TableArguments& arguments) {
  ImportOptions options;
  if (arguments.delimiter_option->count() > 0) {
    // check_delimiter has let through only a comma, a semicolon or the word "tab", so the value is
    // not empty and its first character is the whole delimiter.
    options.delimiter = arguments.delimiter == "tab" ? '\t' : arguments.delimiter.front();
  }
  options.decimal_comma = arguments.decimal_comma;
  // There are three states: with neither flag the setting stays unset and the header is detected.
  if (arguments.header) options.header = true;
  if (arguments.no_header) options.header = false;
  if (arguments.label_option->count() > 0) options.label = arguments.label;
  if (arguments.groups_option->count() > 0) options.groups = arguments.groups;
  if (arguments.columns_option->count() > 0) options.columns = arguments.columns;
  options.drop_incomplete = arguments.drop_incomplete;
  return options;
}

void warn_about_table(const ImportedTable& table) {
  for (const std::string& line : table.left_out) warn(line);
  if (!table.left_out.empty()) {
    warn(concat({std::to_string(table.left_out.size()),
                 table.left_out.size() == 1 ? " specimen" : " specimens",
                 " with missing values left out"}));
  }
  if (table.tiny_values > 0) {
    warn(concat({"warning: ", std::to_string(table.tiny_values),
                 table.tiny_values == 1 ? " value is" : " values are",
                 " not above 0.000001; SHAPEPC and GENCOMP replace them by 0.000001 before taking "
                 "logarithms"}));
  }
  // Equal numbers pass: 5 variables with 5 specimens give no warning, 6 with 5 do.
  if (table.columns > table.rows) {
    warn(
        concat({"warning: more columns (variables) than rows (specimens): SHAPEPC and GENCOMP "
                "need at least as many specimens as variables"}));
  }
}

// The delimiter's values as a check that adds nothing to the help line.
std::string check_delimiter(const std::string& value) {
  // To CLI11 an empty string means the value is accepted; any other string is the error message.
  if (value == "," || value == ";" || value == "tab") return "";
  return "the delimiter is one of , ; tab";
}

// The option pointers are kept so that "not given" can later be told from an empty value. The
// options belong to the command, so the result must not be used once the command is gone, and it
// must itself live until parsing is over.
std::shared_ptr<TableArguments> add_table_options(CLI::App& command) {
  auto arguments = std::make_shared<TableArguments>();
  arguments->delimiter_option =
      command
          .add_option("--delimiter", arguments->delimiter,
                      "The cell delimiter: , ; or tab (default: detected from the first line)")
          ->check(CLI::Validator(check_delimiter, ""))
          ->type_name("CHAR");
  command.add_flag("--decimal-comma", arguments->decimal_comma,
                   "A comma in a number is its decimal point (always so with ; as delimiter)");
  CLI::Option* header = command.add_flag("--header", arguments->header,
                                         "The first line is a header of names (default: detected)");
  // CLI11 applies an exclusion both ways, so the order of the two flags does not matter.
  command.add_flag("--no-header", arguments->no_header, "The first line is data")->excludes(header);
  arguments->label_option =
      command
          .add_option("--label", arguments->label,
                      "The column naming each specimen, by name or number (default: a first "
                      "column without numbers)")
          ->type_name("COLUMN");
  arguments->groups_option =
      command
          .add_option("--group", arguments->groups,
                      "The columns of each specimen's group, comma-separated; several are joined "
                      "with a blank")
          ->type_name("COLUMNS");
  arguments->columns_option =
      command
          .add_option("--columns", arguments->columns,
                      "The measurement columns: names, numbers and ranges such as 2-6, "
                      "comma-separated (default: every other column)")
          ->type_name("LIST");
  command.add_flag("--drop-incomplete", arguments->drop_incomplete,
                   "Leave out the specimens with a missing value, listed on stderr");
  return arguments;
}

void check_table_arguments(const TableArguments& arguments) {
  // This looks at the values rather than the options, so import_options can count on at most one
  // of the two being true.
  if (arguments.header && arguments.no_header) {
    throw CLI::ValidationError("--header", "cannot go with --no-header");
  }
}

void register_import(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "import", "Turn a table (CSV) into a data file for the programs, with two sidecars");
  auto arguments = std::make_shared<ImportArguments>();
  command->add_option("TABLE", arguments->table, "The table: CSV with , ; or tab between cells")
      ->required()
      ->type_name("");
  command
      ->add_option("-o,--output", arguments->output,
                   "The data file (default: TABLE with .dat for its extension); the sidecars "
                   "NAME.specimens.csv and NAME.variables.csv go beside it")
      ->type_name("FILE");
  // run_import and the callback follow this pointer without a test, so it has to be set before the
  // command line is parsed.
  arguments->reading = add_table_options(*command);
  command->footer(
      "Example:\n"
      "  sizepca import --group sp,sex --columns 4-8 -o crabs.dat examples/crabs.csv\n"
      "writes crabs.dat, crabs.specimens.csv and crabs.variables.csv, and prints\n"
      "  crabs.dat: 200 rows (specimens), 5 columns (variables)\n");
  // The captured pointer keeps the arguments, and through them the table options, alive until
  // parsing. The callback runs within CLI11's parse, so a ValidationError thrown here reaches the
  // caller like one of CLI11's own.
  command->callback([arguments] {
    check_table_arguments(*arguments->reading);
    run_import(*arguments);
  });
}

}  // namespace sizepca
