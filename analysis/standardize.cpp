// Standardization of the log values, a group of variables to a thread, read row by row.
#include "analysis/standardize.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "numeric/arith.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::divide;
using numeric::store;

// Variables a thread takes together: a cache line of each row.
constexpr int kGroup = 16;
static_assert(kGroup == 16, "sum_group dispatches on up to four AVX registers of four variables");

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

// Calls step(std::integral_constant<int, G>{}) for a group of `count` = 4 G variables (G from 1
// to 4), four to an AVX register, on a processor with AVX2; false, calling nothing, otherwise.
template <class Step>
bool in_registers_of_four(int count, Step&& step) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2 || count % 4 != 0) return false;
  switch (count / 4) {
    case 1:
      step(std::integral_constant<int, 1>{});
      return true;
    case 2:
      step(std::integral_constant<int, 2>{});
      return true;
    case 3:
      step(std::integral_constant<int, 3>{});
      return true;
    case 4:
      step(std::integral_constant<int, 4>{});
      return true;
    default:
      return false;
  }
}

// The sums of variables first..last, row by row. Unchecked: a step that the plain loop would
// find beyond the float range leaves its sum beyond it for good (infinite or not a number).
std::vector<Sums> sum_group_plain(const Columns& c, int first, int last) {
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

// The same for 4 x Groups variables, four to an AVX register: every lane takes the plain loop's
// steps (a widening, an add or a multiply and an add in double, one rounding to float), so the
// sums are its bits. Only the extremes may differ, in the sign of a zero, which the check of the
// z-scores does not see.
template <int Groups>
__attribute__((target("avx2"))) std::vector<Sums> sum_group_avx2(const Columns& c, int first) {
  constexpr int kCount = 4 * Groups;
  __m128 s1[Groups], s2[Groups], s3[Groups], s4[Groups], lowest[Groups], highest[Groups];
  for (int g = 0; g < Groups; ++g) {
    s1[g] = s2[g] = s3[g] = s4[g] = _mm_setzero_ps();
    lowest[g] = _mm_set1_ps(INFINITY);
    highest[g] = _mm_set1_ps(-INFINITY);
  }
  alignas(32) double e[kCount];
  for (int i = 1; i <= c.rows; ++i) {
    const float* row = c.z.row(i) + first;
    for (int n = 0; n < kCount; ++n) e[n] = c.exponential(i, first + n, row[n]);
    for (int g = 0; g < Groups; ++g) {
      const __m128 value = _mm_loadu_ps(row + 4 * g);
      const __m256d v = _mm256_cvtps_pd(value);
      const __m256d ev = _mm256_load_pd(e + 4 * g);
      s1[g] = _mm256_cvtpd_ps(_mm256_add_pd(v, _mm256_cvtps_pd(s1[g])));
      s2[g] = _mm256_cvtpd_ps(_mm256_add_pd(ev, _mm256_cvtps_pd(s2[g])));
      s3[g] = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(v, v), _mm256_cvtps_pd(s3[g])));
      s4[g] = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(ev, ev), _mm256_cvtps_pd(s4[g])));
      lowest[g] = _mm_min_ps(lowest[g], value);
      highest[g] = _mm_max_ps(highest[g], value);
    }
  }
  alignas(16) float lanes[6][kCount];
  for (int g = 0; g < Groups; ++g) {
    _mm_store_ps(lanes[0] + 4 * g, s1[g]);
    _mm_store_ps(lanes[1] + 4 * g, s2[g]);
    _mm_store_ps(lanes[2] + 4 * g, s3[g]);
    _mm_store_ps(lanes[3] + 4 * g, s4[g]);
    _mm_store_ps(lanes[4] + 4 * g, lowest[g]);
    _mm_store_ps(lanes[5] + 4 * g, highest[g]);
  }
  std::vector<Sums> sums(kCount);
  for (int n = 0; n < kCount; ++n) {
    sums[static_cast<std::size_t>(n)] = {lanes[0][n], lanes[1][n], lanes[2][n],
                                         lanes[3][n], lanes[4][n], lanes[5][n]};
  }
  return sums;
}

std::vector<Sums> sum_group(const Columns& c, int first, int last) {
  std::vector<Sums> sums;
  const auto four_at_a_time = [&](auto groups) {
    sums = sum_group_avx2<decltype(groups)::value>(c, first);
  };
  if (in_registers_of_four(last - first + 1, four_at_a_time)) return sums;
  return sum_group_plain(c, first, last);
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

// The z-scores of variables first..last, row by row, except those `done` already.
void z_score_group_plain(const Columns& c, int first, int last, const std::vector<LogScale>& scales,
                         const std::vector<char>& done) {
  for (int i = 1; i <= c.rows; ++i) {
    float* row = c.z.row(i);
    for (int j = first; j <= last; ++j) {
      const auto n = static_cast<std::size_t>(j - first);
      if (!done[n]) row[j] = static_cast<float>((double(row[j]) - scales[n].mean) / scales[n].sd);
    }
  }
}

// The same four variables to an AVX register, each lane the plain loop's steps; a variable done
// already keeps its values.
template <int Groups>
__attribute__((target("avx2"))) void z_score_group_avx2(const Columns& c, int first,
                                                        const std::vector<LogScale>& scales,
                                                        const std::vector<char>& done) {
  __m256d mean[Groups], sd[Groups];
  __m128 keep[Groups];
  for (int g = 0; g < Groups; ++g) {
    alignas(32) double means[4], sds[4];
    alignas(16) std::int32_t kept[4];
    for (int n = 0; n < 4; ++n) {
      const auto at = static_cast<std::size_t>(4 * g + n);
      means[n] = scales[at].mean;
      sds[n] = scales[at].sd;
      kept[n] = done[at] ? -1 : 0;
    }
    mean[g] = _mm256_load_pd(means);
    sd[g] = _mm256_load_pd(sds);
    keep[g] = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(kept)));
  }
  for (int i = 1; i <= c.rows; ++i) {
    float* row = c.z.row(i) + first;
    for (int g = 0; g < Groups; ++g) {
      const __m128 value = _mm_loadu_ps(row + 4 * g);
      const __m256d v = _mm256_cvtps_pd(value);
      const __m128 z = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(v, mean[g]), sd[g]));
      _mm_storeu_ps(row + 4 * g, _mm_blendv_ps(z, value, keep[g]));
    }
  }
}

void z_score_group(const Columns& c, int first, int last, const std::vector<LogScale>& scales,
                   const std::vector<char>& done) {
  const auto four_at_a_time = [&](auto groups) {
    z_score_group_avx2<decltype(groups)::value>(c, first, scales, done);
  };
  if (!in_registers_of_four(last - first + 1, four_at_a_time))
    z_score_group_plain(c, first, last, scales, done);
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
  z_score_group(c, first, last, scales, done);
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
