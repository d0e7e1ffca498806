// The export command: a run's results out as labelled CSV, or eigenvectors for VUZEDI.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/results_csv.hpp"

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

enum class ExportTable { scores, sizefree, correlations, eigenvalues, eigenvectors, loadings };

// What one table is made from, read and checked beforehand: the run's report, and as the table
// needs them the values of its matrix file (scores and size-free data R rows, correlations C,
// `stride` values a row, as the programs read them back from the file), the specimens sidecar
// (may be empty) and the variables' names.
struct ExportInput {
  const Report& report;
  std::string_view report_name;
  const std::vector<float>* values = nullptr;
  std::size_t stride = 0;
  std::vector<Specimen> specimens;
  std::vector<std::string> variables;
  bool matrix = false;                         // eigenvectors in the layout VUZEDI reads
  bool notes = false;                          // eigenvalues with how each root was found
  std::vector<std::string> factor_names = {};  // group columns to add after "group", if any
};

// A DataError unless the run extracted all C components, as its size-free data need.
void require_all_components(const Report& report, std::string_view name);

// Writes `what` as `sizepca export` writes it. The eigenvector and loading tables need the K
// tables of the report (require_tables).
void write_export(ExportTable what, const ExportInput& input, const TextSink& write);

// Adds "export" with its subcommands and options to `app`; parsing it runs the command.
void register_export(CLI::App& app);

}  // namespace sizepca
