// The roots that stall, found by following the iteration's rules step by step on the matrix
// handed to iter: single-precision power iteration held at a first element of 1 with its restarts
// and stall test, a stalled root carried on in double, each root normalised and deflated.
#pragma once

#include <cmath>
#include <vector>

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
  std::vector<std::vector<float>> a(c, std::vector<float>(c));
  for (std::size_t i = 0; i < c; ++i)
    for (std::size_t j = 0; j < c; ++j) a[i][j] = f(matrix[i][j]);
  std::vector<int> stalled;
  std::vector<float> x(c), y(c), v(c);
  for (int k = 2; k <= K; ++k) {
    float e = 0, previous = 0;
    // All ones, then (1, -1, ...), then e1, e2, ..., while the first product's first element is 0.
    std::size_t start = 0;
    auto set_start = [&] {
      for (std::size_t i = 0; i < c; ++i) {
        x[i] = start == 0 ? 1.0f : start == 1 ? (i % 2 == 0 ? 1.0f : -1.0f) : (i == start - 2);
      }
    };
    set_start();
    for (int n = 1;; ++n) {
      for (std::size_t i = 0; i < c; ++i) {
        y[i] = 0;
        for (std::size_t j = 0; j < c; ++j) y[i] = f(double(a[i][j]) * x[j] + y[i]);
      }
      if (n == 1 && y[0] == 0 && start < c + 1) {
        ++start;
        set_start();
        n = 0;
        continue;
      }
      e = y[0];
      float d = 0;
      for (std::size_t i = 0; i < c; ++i) {
        v[i] = f(double(y[i]) / y[0]);
        d = f(std::fabs(double(x[i]) - v[i]) + d);
        x[i] = v[i];
      }
      if (n >= 100 && double(previous) - d <= 0) {
        if (!detail::continue_in_double(a, v, e)) return stalled;
        stalled.push_back(k);
        break;
      }
      previous = d;
      if (double(d) - double(0.00001f) <= 0) break;
    }
    float q = 0;
    for (std::size_t i = 0; i < c; ++i) q = f(double(v[i]) * v[i] + q);
    q = f(std::sqrt(double(q)));
    for (std::size_t i = 0; i < c; ++i) v[i] = f(double(v[i]) / q);
    for (std::size_t i = 0; i < c; ++i)
      for (std::size_t j = 0; j < c; ++j) a[i][j] = f(a[i][j] - double(v[i]) * v[j] * e);
  }
  return stalled;
}

}  // namespace realdata_test
