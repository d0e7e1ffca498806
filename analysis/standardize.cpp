// Standardization of the log values, a group of variables to a thread, read row by row.
#include "analysis/standardize.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/arith.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::divide;
using numeric::store;

// Variables a thread takes together: a cache line of each row.
constexpr int kGroup = 16;

// The sums of a variable's logs v and of e^v, their squares, and the extremes of v.
struct Sums {
  float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  float lowest = INFINITY, highest = -INFINITY;
  bool finite() const {
    return std::isfinite(s1) && std::isfinite(s2) && std::isfinite(s3) && std::isfinite(s4);
  }
};

struct LogScale {
  float mean, sd;
};

// What the statistics read and write: the logs (z-scores after), each variable's raw mean and
// deviation, and R as typed, their divisor.
struct Columns {
  Matrix& z;
  Vector& raw_mean;
  Vector& raw_sd;
  double r;
  int rows;
  const SelectedRows* known;  // the exponentials, when the caller has them already

  // e^v of row i, variable j, whose log is v: the caller's, or computed.
  double exponential(int i, int j, double v) const {
    return known != nullptr ? known->exponential(i, j) : std::exp(v);
  }
  // The same, every step checked: beyond the float range is "Overflow".
  double checked_exponential(int i, int j, double v) const {
    if (known == nullptr) return numeric::exponential(v);
    const double e = known->exponential(i, j);
    if (!std::isfinite(static_cast<float>(e))) numeric::fatal(numeric::msg::overflow);
    return e;
  }
};

// Variable j's sums over the observations in ascending order, every step checked.
Sums sum_column(const Columns& c, int j) {
  Sums s;
  for (int i = 1; i <= c.rows; ++i) {
    const double v = c.z.at(i, j);
    const double e = c.checked_exponential(i, j, v);
    s.s1 = store(v + s.s1);
    s.s2 = store(e + s.s2);
    s.s3 = store(v * v + s.s3);
    s.s4 = store(e * e + s.s4);
  }
  return s;
}

// The deviation and mean of the back-transformed values stored, those of the logs returned.
LogScale derive(const Columns& c, const Sums& s, int j) {
  const double r = c.r;
  const float log_sd =
      store(numeric::square_root(std::fabs(divide(s.s3 - divide(double(s.s1) * s.s1, r), r - 1))));
  c.raw_sd.at(j) =
      store(numeric::square_root(std::fabs(divide(s.s4 - divide(double(s.s2) * s.s2, r), r - 1))));
  const float log_mean = store(divide(s.s1, r));
  c.raw_mean.at(j) = store(divide(s.s2, r));
  return {log_mean, log_sd};
}

void z_score_column(const Columns& c, int j, LogScale scale) {
  for (int i = 1; i <= c.rows; ++i) {
    float& z = c.z.at(i, j);
    z = store(divide(double(z) - scale.mean, scale.sd));
  }
}

// The plain loop for one variable: sums, statistics, z-scores, each step checked.
void standardize_column(const Columns& c, int j) {
  z_score_column(c, j, derive(c, sum_column(c, j), j));
}

// The sums of variables first..last, row by row. Unchecked: a step that the plain loop would
// find beyond the float range leaves its sum beyond it for good (infinite or not a number).
std::vector<Sums> sum_group(const Columns& c, int first, int last) {
  std::vector<Sums> sums(static_cast<std::size_t>(last - first + 1));
  for (int i = 1; i <= c.rows; ++i) {
    const float* row = c.z.row(i);
    for (int j = first; j <= last; ++j) {
      Sums& s = sums[static_cast<std::size_t>(j - first)];
      const double v = row[j];
      const double e = c.exponential(i, j, v);
      s.s1 = static_cast<float>(v + s.s1);
      s.s2 = static_cast<float>(e + s.s2);
      s.s3 = static_cast<float>(v * v + s.s3);
      s.s4 = static_cast<float>(e * e + s.s4);
      s.lowest = std::min(s.lowest, row[j]);
      s.highest = std::max(s.highest, row[j]);
    }
  }
  return sums;
}

// Whether every z-score of a variable divides by a non-zero deviation and fits a float; the
// z-score grows with the value, so the extremes tell.
bool z_scores_fit(const Sums& s, LogScale scale) {
  if (scale.sd == 0) return false;
  const auto fits = [&](float v) {
    return std::isfinite(static_cast<float>((double(v) - scale.mean) / scale.sd));
  };
  return fits(s.lowest) && fits(s.highest);
}

// Variables first..last with the plain loop's results and its first failure: the data are read
// row by row, and wherever a step could fail the plain loop is taken from there.
void standardize_group(const Columns& c, int first, int last) {
  const std::vector<Sums> sums = sum_group(c, first, last);
  if (!std::all_of(sums.begin(), sums.end(), [](const Sums& s) { return s.finite(); })) {
    for (int j = first; j <= last; ++j) standardize_column(c, j);
    return;
  }
  std::vector<LogScale> scales;
  std::vector<char> done;  // z-scored already, by the plain loop
  for (int j = first; j <= last; ++j) {
    const Sums& s = sums[static_cast<std::size_t>(j - first)];
    scales.push_back(derive(c, s, j));
    done.push_back(!z_scores_fit(s, scales.back()));
    // The plain loop, to fail in its order: before the statistics of the next variable.
    if (done.back()) z_score_column(c, j, scales.back());
  }
  for (int i = 1; i <= c.rows; ++i) {
    float* row = c.z.row(i);
    for (int j = first; j <= last; ++j) {
      const auto n = static_cast<std::size_t>(j - first);
      if (!done[n]) row[j] = static_cast<float>((double(row[j]) - scales[n].mean) / scales[n].sd);
    }
  }
}

}  // namespace

void standardize(Matrix& logs, Vector& raw_mean, Vector& raw_sd, const Dimensions& dims,
                 const SelectedRows* known) {
  const Columns c{logs, raw_mean, raw_sd, dims.typed_rows, dims.rows, known};
  const int cols = dims.cols;
  numeric::parallel_each(0, (cols + kGroup - 1) / kGroup - 1, [&](int group) {
    const int first = group * kGroup + 1;
    standardize_group(c, first, std::min(first + kGroup - 1, cols));
  });
}

}  // namespace analysis
