// What the figures and the page are drawn from: a run's results as its report gives them, the
// scores and the names of the specimens and variables.
#include "sizepca/plot/plot_data.hpp"

#include <algorithm>

namespace plot {
namespace {

// The first K of each specimen's C scores, moved down within the scores' own storage (each value
// goes to a place before its own), so that a large run's scores are held only once.
std::vector<float> first_components(std::vector<float> scores, const sizepca::Report& report) {
  const auto rows = static_cast<std::size_t>(report.rows);
  const auto columns = static_cast<std::size_t>(report.columns);
  const auto kept = static_cast<std::size_t>(report.components);
  if (kept > columns) return {};  // no run has more components than variables
  const std::size_t whole = columns == 0 ? 0 : std::min(rows, scores.size() / columns);
  if (kept < columns) {
    for (std::size_t row = 1; row < whole; ++row) {
      const auto from = scores.begin() + static_cast<std::ptrdiff_t>(row * columns);
      std::copy_n(from, kept, scores.begin() + static_cast<std::ptrdiff_t>(row * kept));
    }
  }
  scores.resize(whole * kept);
  return scores;
}

}  // namespace

PlotData plot_data(const sizepca::Report& report, std::string report_file,
                   std::vector<float> all_scores, const sizepca::SpecimensTable& specimens,
                   std::vector<std::string> variable_names) {
  PlotData data;
  data.method = report.method;
  data.report_file = std::move(report_file);
  data.data_file = report.data_file;
  data.rows = report.rows;
  data.columns = report.columns;
  data.components = report.components;
  for (const sizepca::EigenvalueLine& line : report.eigenvalues) {
    data.eigenvalues.push_back(line.eigenvalue);
    data.percents.push_back(line.percent);
    data.cumulative.push_back(line.cumulative);
    data.not_positive.push_back(line.not_positive);
    data.found_again.push_back(line.found_again);
  }
  data.notes = report.notes;
  for (const sizepca::ComponentTable& table : report.tables) {
    data.loadings.emplace_back(table.loadings.begin(), table.loadings.end());
  }
  data.scores = first_components(std::move(all_scores), report);
  data.factor_names = specimens.factor_names;
  for (const sizepca::Specimen& specimen : specimens.specimens) {
    data.labels.push_back(specimen.label);
    data.groups.push_back(specimen.group);
    data.factors.push_back(specimen.factors);
  }
  data.variable_names = std::move(variable_names);
  return data;
}

}  // namespace plot

namespace plot {

bool is_sound(const PlotData& data, int component) {
  const auto at = static_cast<std::size_t>(component - 1);
  const bool bad = (at < data.not_positive.size() && data.not_positive[at]) ||
                   (at < data.found_again.size() && data.found_again[at]);
  return !bad;
}

std::vector<int> unsound_components(const PlotData& data) {
  std::vector<int> unsound;
  for (int k = 1; k <= data.components; ++k) {
    if (!is_sound(data, k)) unsound.push_back(k);
  }
  return unsound;
}

}  // namespace plot
