// The score scatter of two components: the specimens coloured and shaped by group or by two
// group columns with a legend, each group's centroid and its outline (95 % data ellipse, 95 %
// confidence ellipse of the mean or convex hull), each point's tooltip, on request labels and
// the variables' loading arrows.
#pragma once

#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The most specimens that get a label each; beyond it, labels would hide the points and each
// other, and only the specimens farthest from their group's centroid are named.
inline constexpr int kMostLabels = 300;

struct ScatterRequest {
  int x_component = 1;  // 1-based
  int y_component = 2;
  LabelRequest labels;
  EllipseKind outline = EllipseKind::data;
  std::string colour;  // factor names, as for factor_named
  std::string shape;
  bool biplot = false;
  bool equal_axes = false;
};

// The specimens (0-based, in file order) that `request` labels; sizepca::DataError for a row
// beyond R or a label that no specimen has.
std::vector<int> labelled_specimens(const PlotData& data, const std::vector<Group>& groups,
                                    const LabelRequest& request, int x_component, int y_component);

// Parses --label-points' list: "3", "10-20", "farthest:5" and labels, separated by commas. An
// empty text is the rule of old. sizepca::DataError for a bad range or count.
LabelRequest parse_label_request(const std::string& text);

Figure scatter_figure(const PlotData& data, const std::vector<Group>& groups,
                      const ScatterRequest& request, const std::string& stem);

}  // namespace plot
