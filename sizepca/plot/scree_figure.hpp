// The scree plot: the eigenvalue of each of the first components as a bar with its percentage
// of variance, the broken-stick expectation as a second line, and the cumulative percentage as a
// line on an axis of its own.
#pragma once

#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "sizepca/plot/plot_data.hpp"

namespace plot {

// Bars whose share is below this carry no percentage: their labels would crowd the axis.
inline constexpr double kSmallestLabelledPercent = 1.0;

// The broken-stick expectation of each of the first `shown` components of C variables, as a
// percentage of the total: for component j, (100 / C) times the sum over i = j .. C of 1 / i.
std::vector<double> broken_stick_percents(int variables, int shown);

// The scree of the first min(`shown`, K) components.
Figure scree_figure(const PlotData& data, int shown, const std::string& stem);

}  // namespace plot
