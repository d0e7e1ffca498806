// The loadings of one component: a horizontal bar per variable, in the order of the variables;
// with many variables only the largest in absolute value.
#pragma once

#include <string>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// The most variables a loadings figure shows: beyond this the bars are too thin to read.
inline constexpr int kMostLoadingsShown = 40;

// `component` is 1-based and has its loadings in `data`.
Figure loadings_figure(const PlotData& data, int component, const std::string& stem);

}  // namespace plot
