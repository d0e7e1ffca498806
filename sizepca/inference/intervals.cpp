// The bootstrap's summary of one quantity.
#include "sizepca/inference/intervals.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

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

// The quantile from the order statistics it needs: the two at `below` and after it, taken from
// the end of the order they lie nearer to (the few smallest or the few largest values, kept
// sorted as the values stream past), so that an interval's tails cost little more than one pass.
// They are the values a sort would put there. Where a sort could have put -0 and +0 either way
// round, the interpolation gives +0 whichever it reads.
double selected_quantile(const std::vector<double>& values, double p, std::vector<double>& kept) {
  const std::size_t count = values.size();
  const QuantilePlace at = place_of(count, p);
  const std::size_t wanted = std::min(count, at.below + 2);  // order statistics 0 .. below + 1
  double at_below = 0, after = 0;
  if (wanted <= count - at.below) {
    kept.resize(wanted);
    std::partial_sort_copy(values.begin(), values.end(), kept.begin(), kept.end());
    at_below = kept[at.below];
    after = at.below + 1 < count ? kept[at.below + 1] : at_below;
  } else {
    // Order statistics below .. count - 1, largest first.
    kept.resize(count - at.below);
    std::partial_sort_copy(values.begin(), values.end(), kept.begin(), kept.end(),
                           std::greater<>());
    at_below = kept.back();
    after = kept.size() > 1 ? kept[kept.size() - 2] : at_below;
  }
  if (at.below + 1 >= count) return at_below;
  return interpolate(at_below, after, at.fraction);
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
  std::vector<double> kept;
  interval.lower = selected_quantile(values, (1 - level) / 2, kept);
  interval.upper = selected_quantile(values, (1 + level) / 2, kept);
  return interval;
}

}  // namespace sizepca::inference
