// The scree plot: the eigenvalue of each extracted component as a bar, its percentage of variance
// on the bar, and the cumulative percentage as a line on an axis of its own.
#pragma once

#include <string>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

Figure scree_figure(const PlotData& data, const std::string& stem);

}  // namespace plot
