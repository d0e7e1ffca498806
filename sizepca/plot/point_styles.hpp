// How the points of a scatter are told apart: which factor gives the colour, which the symbol,
// the legend lines that say so, and the caption's words for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/groups.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The most levels that colour and symbol tell apart (eight colours, then symbols for the rest);
// past it points are coloured by the first group column, or all alike.
inline constexpr int kMostStyledLevels = 12;

// The name that stands for the joined group in --colour and --shape.
inline constexpr const char* kJoinedGroupName = "group";

// A factor: a name and the level of each specimen, the levels in the order they first appear.
struct Factor {
  std::string name;
  std::vector<std::string> levels;
  std::vector<int> level_of;  // per specimen
};

// The factor called `name`: a group column of the sidecar, or the joined group for "group" (or
// an empty name). sizepca::DataError for any other name, listing those there are.
Factor factor_named(const PlotData& data, const std::string& name);

struct LegendLine {
  std::string text;
  std::uint32_t colour = 0;
  int point_type = 0;  // 0: a heading line without a sample
};

struct PointStyles {
  std::vector<GroupStyle> of_group;  // per group of `groups`, for its points, centroid, outline
  // True when each legend line is one group, drawn as that group's points.
  bool legend_is_groups = false;
  std::vector<LegendLine> legend;
  std::string caption;  // a sentence or two: what colour and symbol show
};

// The styles of `groups` (the joined groups, which fix every factor of their specimens) for the
// colour factor `colour` and the symbol factor `shape` (names as for factor_named).
PointStyles point_styles(const PlotData& data, const std::vector<Group>& groups,
                         const std::string& colour, const std::string& shape);

}  // namespace plot
