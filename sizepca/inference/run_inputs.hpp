// What a resampling command starts from: the run of a report (its method, R, C, K and the data
// file it names), the data file's values as the programs read them, and the variables' names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/values_analysis.hpp"
#include "sizepca/table/report/report.hpp"

namespace sizepca::inference {

struct RunInputs {
  Report report;
  std::filesystem::path report_file;
  std::filesystem::path data_file;       // where the values were read
  std::vector<float> values;             // R x C, row after row
  std::vector<std::string> variables;    // C names
  std::filesystem::path variables_file;  // empty when the names are V1, V2, ...
};

// Reads the report, then the data file it names (relative to the report's folder, unless
// `data` names another), then the variables' names from `variables`, else from the sidecar
// beside the data file when there is one, else V1, V2, ....
RunInputs read_run_inputs(const std::filesystem::path& report, const std::filesystem::path& data,
                          const std::filesystem::path& variables);

// The request for the report's method on `rows` specimens' values with K components.
analysis::ValuesRequest values_request(const RunInputs& inputs, const float* values, int rows,
                                       int components);

// "Overflow in the correlation stage" for a stopped analysis.
std::string stop_text(const analysis::ValuesResult& result);

// A DataError unless the analysis of all specimens gives the report's eigenvalues (to the
// digits the report prints): the data file then is not the one the report was made from.
void require_report_results(const RunInputs& inputs, const analysis::ValuesResult& original);

// FILE without its extension followed by `suffix`, in FILE's folder.
std::filesystem::path beside(const std::filesystem::path& file, std::string_view suffix);

}  // namespace sizepca::inference
