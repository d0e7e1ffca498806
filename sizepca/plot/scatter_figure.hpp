// The score scatter of two components: the specimens coloured and shaped by group with a legend,
// each group's centroid and its 95 % data ellipse, and on request each specimen's label.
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
  bool label_points = false;
  bool ellipses = true;
};

Figure scatter_figure(const PlotData& data, const std::vector<Group>& groups,
                      const ScatterRequest& request, const std::string& stem);

}  // namespace plot
