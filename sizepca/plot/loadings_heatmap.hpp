// The loadings of many components at once: a heat map of variables (rows, in table order) by
// components (columns), diverging colours centred on 0, the value in each cell where it fits.
#pragma once

#include <string>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// Up to this many components each get a bar chart of their own; beyond, one heat map.
inline constexpr int kMostLoadingCharts = 6;

// The heat map of the components whose table the report holds (all of `data.loadings`), for
// the kMostLoadingsShown variables with the largest loading in absolute value on any of them.
Figure loadings_heatmap(const PlotData& data, const std::string& stem);

}  // namespace plot
