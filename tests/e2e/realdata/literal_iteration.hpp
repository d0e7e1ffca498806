// The roots that stall, found by following the iteration's rules step by step on the matrix
// handed to iter (the suite's one model of it), a stalled root carried on in double.
#pragma once

#include <cmath>
#include <vector>

#include "tests/support/iteration_model.hpp"

namespace realdata_test {

using Rows = std::vector<std::vector<double>>;

namespace detail {

inline float f(double value) {
  return static_cast<float>(value);
}

// The double-precision continuation from x; false when it does not converge.
inline bool continue_in_double(const std::vector<std::vector<float>>& a, std::vector<float>& v,
                               float& e) {
  const std::size_t c = a.size();
  std::vector<double> x(v.begin(), v.end()), y(c), next(c);
  auto product = [&] {
    for (std::size_t i = 0; i < c; ++i) {
      y[i] = 0;
      for (std::size_t j = 0; j < c; ++j) y[i] += double(a[i][j]) * x[j];
    }
  };
  double previous = 0;
  for (long n = 1;; ++n) {
    product();
    std::size_t p = 0;
    for (std::size_t i = 1; i < c; ++i)
      if (std::fabs(y[i]) > std::fabs(y[p])) p = i;
    if (y[p] == 0) return false;
    double s = 0, d = 0;
    for (std::size_t i = 0; i < c; ++i) next[i] = y[i] / y[p];
    for (std::size_t i = 0; i < c; ++i) s += next[i] * x[i];
    for (std::size_t i = 0; i < c; ++i) next[i] = s < 0 ? -next[i] : next[i];
    for (std::size_t i = 0; i < c; ++i) d += std::fabs(next[i] - x[i]);
    x = next;
    if (d <= 1e-10) break;
    if ((n >= 100 && d >= previous) || n >= 100000) return false;
    previous = d;
  }
  product();
  double xy = 0, xx = 0;
  for (std::size_t i = 0; i < c; ++i) xy += x[i] * y[i];
  for (std::size_t i = 0; i < c; ++i) xx += x[i] * x[i];
  e = f(xy / xx);
  std::size_t first = 0;
  while (first + 1 < c && x[first] == 0) ++first;
  for (std::size_t i = 0; i < c; ++i) v[i] = f(x[first] < 0 ? -x[i] : x[i]) + 0.0f;
  return true;
}

}  // namespace detail

// Roots 2 to K in order; the roots whose iteration stalled and were carried on in double.
inline std::vector<int> stalled_roots(const Rows& matrix, int K) {
  using detail::f;
  const std::size_t c = matrix.size();
  testing_support::FloatMatrix a(c, std::vector<float>(c));
  for (std::size_t i = 0; i < c; ++i)
    for (std::size_t j = 0; j < c; ++j) a[i][j] = f(matrix[i][j]);
  std::vector<int> stalled;
  std::vector<float> v(c);
  float previous = 0;
  for (int k = 2; k <= K; ++k) {
    float e = 0;
    if (!testing_support::iterate_root(a, v, e, previous)) {
      if (!detail::continue_in_double(a, v, e)) return stalled;
      stalled.push_back(k);
    }
    testing_support::normalise_and_deflate(a, v, e);
  }
  return stalled;
}

}  // namespace realdata_test
