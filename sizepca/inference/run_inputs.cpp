// What a resampling command starts from: a report's run, its data and the variables' names.
#include "sizepca/inference/run_inputs.hpp"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace sizepca::inference {

namespace fs = std::filesystem;

// Gathers what a resampling run needs from an earlier report, and checks that the data belong to
// it. read_run_inputs reads the report first, because the data file's name and the matrix's shape
// come from it, then the values and the variables' names. values_request turns those inputs into
// an analysis request, and require_report_results compares the eigenvalues of an analysis with the
// reported ones. The remaining functions word a stopped analysis and name output files.
RunInputs read_run_inputs(const fs::path& report, const fs::path& data, const fs::path& variables) {
  RunInputs inputs;
  inputs.report_file = report;
  inputs.report = read_report(report);
  const fs::path named = inputs.report.data_file;
  // A path given by the caller wins. Otherwise a relative name is taken from the report's own
  // directory, not the working one: runs/a.txt naming d.bin gives runs/d.bin.
  inputs.data_file = !data.empty()         ? data
                     : named.is_absolute() ? named
                                           : report.parent_path() / named;
  const auto rows = static_cast<std::size_t>(inputs.report.rows);
  const auto columns = static_cast<std::size_t>(inputs.report.columns);
  inputs.values = read_value_file(inputs.data_file, rows, columns, "data");
  // With an error code the file test below does not throw; a sidecar that cannot be examined
  // counts as absent, and default names are used.
  std::error_code error;
  // The sidecar is looked for by the data file actually chosen, which may differ from the one the
  // report names.
  const fs::path sidecar = variables_path(inputs.data_file);
  inputs.variables_file = !variables.empty()                    ? variables
                          : fs::is_regular_file(sidecar, error) ? sidecar
                                                                : fs::path();
  inputs.variables = inputs.variables_file.empty() ? default_variable_names(columns)
                                                   : read_variables(inputs.variables_file, columns);
  return inputs;
}

// Rows and values come from the caller, so a resampled matrix can be passed, while the method and
// the column count stay those of the report.
analysis::ValuesRequest values_request(const RunInputs& inputs, const float* values, int rows,
                                       int components) {
  analysis::ValuesRequest request{};
  request.size_removal = inputs.report.method == Method::shapepc ? analysis::SizeRemoval::projection
                                                                 : analysis::SizeRemoval::deflation;
  request.rows = rows;
  request.cols = inputs.report.columns;
  request.components = components;
  request.values = values;
  return request;
}

std::string stop_text(const analysis::ValuesResult& result) {
  if (result.stage.empty()) return result.stopped;
  return concat({result.stopped, " in the ", result.stage, " stage"});
}

void require_report_results(const RunInputs& inputs, const analysis::ValuesResult& original) {
  for (const EigenvalueLine& line : inputs.report.eigenvalues) {
    const auto k = static_cast<std::size_t>(line.component - 1);
    // Stopping here relies on the report listing its components in rising order.
    if (k >= original.eigenvalues.size()) break;
    const double computed = original.eigenvalues[k];
    // The report prints seven significant digits; four, and the small roots to a millionth of
    // the trace, are plenty to tell another data file.
    const double tolerance = 1e-4 * std::abs(line.eigenvalue) + 1e-6 * inputs.report.columns;
    // For a reported 2.5 with 10 columns the tolerance is 0.00026, so 2.5002 passes and 2.5003
    // does not. A NaN fails the comparison and is reported as a mismatch.
    if (std::abs(computed - line.eigenvalue) <= tolerance) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", computed);
    fail(concat({inputs.data_file.string(), ": its analysis gives eigenvalue ",
                 std::to_string(line.component), " = ", text, " where ",
                 inputs.report_file.string(), " reports ", line.eigenvalue_text,
                 ": is it the data file of that run? (--data names another)"}));
  }
}

// Only the last extension is dropped: runs/a.b.txt with the suffix _x.txt gives runs/a.b_x.txt.
fs::path beside(const fs::path& file, std::string_view suffix) {
  return file.parent_path() / concat({file.stem().string(), suffix});
}

}  // namespace sizepca::inference
