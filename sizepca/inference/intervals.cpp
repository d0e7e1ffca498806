// The bootstrap's summary of one quantity.
#include "sizepca/inference/intervals.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sizepca::inference {

namespace {

// Where sorted_quantile reads: order statistic `below` and the one after it (if any).
struct QuantilePlace {
  std::size_t below;
  double fraction;
};

QuantilePlace place_of(std::size_t count, double p) {
  const double h = static_cast<double>(count - 1) * p;
  const auto below = static_cast<std::size_t>(std::floor(h));
  return {below, h - static_cast<double>(below)};
}

double interpolate(double at_below, double after, double fraction) {
  return at_below + fraction * (after - at_below);
}

// The quantile from the order statistics it needs, found by selection (values is reordered):
// the same values as the sorted ones. Where a sort could have put -0 and +0 either way round,
// the interpolation gives +0 whichever it reads.
double selected_quantile(std::vector<double>& values, double p) {
  const QuantilePlace at = place_of(values.size(), p);
  const auto below = values.begin() + static_cast<std::ptrdiff_t>(at.below);
  std::nth_element(values.begin(), below, values.end());
  if (at.below + 1 >= values.size()) return *below;
  return interpolate(*below, *std::min_element(below + 1, values.end()), at.fraction);
}

}  // namespace

double sorted_quantile(const std::vector<double>& sorted, double p) {
  const QuantilePlace at = place_of(sorted.size(), p);
  if (at.below + 1 >= sorted.size()) return sorted.back();
  return interpolate(sorted[at.below], sorted[at.below + 1], at.fraction);
}

Interval percentile_interval(std::vector<double> values, double level) {
  std::erase_if(values, [](double value) { return std::isnan(value); });
  Interval interval;
  if (values.empty()) return interval;
  interval.empty = false;
  // Mean and spread by the two-pass formula, in the order of the replicates.
  double sum = 0;
  for (double value : values) sum += value;
  const double mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (double value : values) squares += (value - mean) * (value - mean);
  interval.se =
      values.size() > 1 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) : 0.0;
  // The two quantiles need four order statistics, not the whole order.
  interval.lower = selected_quantile(values, (1 - level) / 2);
  interval.upper = selected_quantile(values, (1 + level) / 2);
  return interval;
}

}  // namespace sizepca::inference
