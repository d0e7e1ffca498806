// The bootstrap's summary of one quantity: its standard error and percentile interval.
#pragma once

#include <vector>

namespace sizepca::inference {

struct Interval {
  bool empty = true;  // no replicate gave a value
  double se = 0;      // the replicates' standard deviation (divisor n - 1; 0 for one replicate)
  double lower = 0;   // the (1 - level) / 2 and (1 + level) / 2 quantiles of the replicates,
  double upper = 0;   // interpolated linearly between order statistics
};

// From the replicates' values (NaNs, from replicates that gave none, are left out).
Interval percentile_interval(std::vector<double> values, double level);

// The quantile at `p` (0 to 1) of sorted values: x[h] interpolated at h = (n - 1) p.
double sorted_quantile(const std::vector<double>& sorted, double p);

}  // namespace sizepca::inference
