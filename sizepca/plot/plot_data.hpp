// What the figures and the page are drawn from: a run's results as its report gives them, the
// scores and the names of the specimens and variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/report.hpp"

namespace plot {

using sizepca::Method;

struct PlotData {
  Method method = Method::shapepc;
  std::string report_file;  // as named on the command line, for the captions
  std::string data_file;    // as the report names it
  int rows = 0;             // R, specimens
  int columns = 0;          // C, variables
  int components = 0;       // K, components extracted
  // One entry per extracted component, as the report gives them.
  std::vector<double> eigenvalues;
  std::vector<double> percents;
  std::vector<double> cumulative;
  // loadings[k][i]: loading of variable i on component k + 1, for the components whose table
  // the report holds (it may hold fewer than K when the tables were stopped at a pause).
  std::vector<std::vector<double>> loadings;
  // scores[i * components + k]: score of specimen i on component k + 1.
  std::vector<float> scores;
  // One entry per specimen, or empty when there is no specimens sidecar.
  std::vector<std::string> labels;
  std::vector<std::string> groups;
  // One entry per variable (V1..VC when there is no variables sidecar).
  std::vector<std::string> variable_names;
};

// The plot's data from a report, the scores file's R x C values (of which the first K of each
// specimen are kept), the specimens sidecar (empty when there is none) and the variable names.
PlotData plot_data(const sizepca::Report& report, std::string report_file,
                   const std::vector<float>& all_scores,
                   const std::vector<sizepca::Specimen>& specimens,
                   std::vector<std::string> variable_names);

enum class FigureFormat { svg, pdf, png };

struct PlotOptions {
  std::vector<std::pair<int, int>> pairs;  // components to plot against each other, 1-based
  FigureFormat format = FigureFormat::svg;
  bool label_points = false;
  bool ellipses = true;
};

}  // namespace plot
