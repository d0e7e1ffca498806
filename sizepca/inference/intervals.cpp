// The bootstrap's summary of one quantity.
#include "sizepca/inference/intervals.hpp"

#include <algorithm>
#include <cmath>

namespace sizepca::inference {

double sorted_quantile(const std::vector<double>& sorted, double p) {
  const double h = static_cast<double>(sorted.size() - 1) * p;
  const auto below = static_cast<std::size_t>(std::floor(h));
  if (below + 1 >= sorted.size()) return sorted.back();
  const double fraction = h - static_cast<double>(below);
  return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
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
  std::sort(values.begin(), values.end());
  interval.lower = sorted_quantile(values, (1 - level) / 2);
  interval.upper = sorted_quantile(values, (1 + level) / 2);
  return interval;
}

}  // namespace sizepca::inference
