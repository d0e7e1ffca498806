// The import command: a table in, a data file and its two sidecars out.
#pragma once

#include <memory>
#include <string>

#include "sizepca/table/import/table_import.hpp"

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace sizepca {

// The options that say how a table is read, as given on the command line; the commands that
// read a table share them.
struct TableArguments {
  std::string delimiter;
  bool header = false;
  bool no_header = false;
  bool decimal_comma = false;
  std::string label;
  std::string groups;
  std::string columns;
  bool drop_incomplete = false;
  const CLI::Option* label_option = nullptr;
  const CLI::Option* groups_option = nullptr;
  const CLI::Option* columns_option = nullptr;
  const CLI::Option* delimiter_option = nullptr;
};

// Adds --delimiter, --decimal-comma, --header, --no-header, --label, --group, --columns and
// --drop-incomplete to `command`; their values land in the result once it is parsed.
std::shared_ptr<TableArguments> add_table_options(CLI::App& command);

// A usage error (CLI::ValidationError) for options that contradict each other.
void check_table_arguments(const TableArguments& arguments);

ImportOptions import_options(const TableArguments& arguments);

// The notes of an import on standard error: the specimens left out, the values not above
// 0.000001, more variables than specimens.
void warn_about_table(const ImportedTable& table);

// Adds "import" with its options to `app`; parsing it runs the command.
void register_import(CLI::App& app);

}  // namespace sizepca
