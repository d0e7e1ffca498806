// What the figures and the page are drawn from: a run's results as its report gives them, the
// scores and the names of the specimens and variables.
#pragma once

#include <memory>
#include <optional>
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
  // Per component: its root was reported as 1E-08 (not positive), or was found again
  // orthogonal to the earlier roots. Such components are marked, and kept out of the default
  // pairs.
  std::vector<bool> not_positive;
  std::vector<bool> found_again;
  // The report's NOTE lines, as printed.
  std::vector<std::string> notes;
  // loadings[k][i]: loading of variable i on component k + 1, for the components whose table
  // the report holds (it may hold fewer than K when the tables were stopped at a pause).
  std::vector<std::vector<double>> loadings;
  // scores[i * components + k]: score of specimen i on component k + 1.
  std::vector<float> scores;
  // One entry per specimen, or empty when there is no specimens sidecar.
  std::vector<std::string> labels;
  std::vector<std::string> groups;
  // The names of the sidecar's group columns, and each specimen's cells in them (factors[i][f]).
  std::vector<std::string> factor_names;
  std::vector<std::vector<std::string>> factors;
  // One entry per variable (V1..VC when there is no variables sidecar).
  std::vector<std::string> variable_names;
};

// The plot's data from a report, the scores file's R x C values (of which the first K of each
// specimen are kept, in the same storage), the specimens sidecar (empty when there is none) and
// the variable names.
PlotData plot_data(const sizepca::Report& report, std::string report_file,
                   std::vector<float> all_scores, const sizepca::SpecimensTable& specimens,
                   std::vector<std::string> variable_names);

// Whether a component is neither reported as not positive nor found again: a component fit for
// the default scatters.
bool is_sound(const PlotData& data, int component);
// The components of 1 to K that are not sound.
std::vector<int> unsound_components(const PlotData& data);

struct BootstrapMarks;

enum class FigureFormat { svg, pdf, png };

// What outlines each group in a scatter: its 95 % data ellipse, the 95 % confidence ellipse of its
// mean, its convex hull, or nothing.
enum class EllipseKind { data, mean, hull, none };

// Which specimens carry a label: none, the rule of old (all of them up to kMostLabels, else the
// farthest), or a list of row numbers and ranges, labels and "farthest:N".
struct LabelRequest {
  bool any = false;
  std::vector<std::pair<int, int>> rows;  // first and last, 1-based
  std::vector<std::string> labels;        // as in the specimens sidecar
  std::optional<int> farthest;            // the N farthest from their group's centroid
};

struct PlotOptions {
  std::vector<std::pair<int, int>> pairs;  // components to plot against each other, 1-based
  FigureFormat format = FigureFormat::svg;
  LabelRequest labels;
  EllipseKind ellipse = EllipseKind::data;
  std::string colour;  // a group column's name; empty: the joined group
  std::string shape;
  int scree = 10;  // the components the scree shows, at most
  bool biplot = false;
  bool equal_axes = false;
  std::shared_ptr<const BootstrapMarks> bootstrap;  // intervals to draw, from sizepca bootstrap
};

}  // namespace plot
