// The programs' iteration for the roots, followed step by step in the arithmetic model (every
// stored value a float, each right-hand side evaluated in double from float operands and rounded
// once when stored): single-precision power iteration held at a first element of 1, with its
// start vectors and its stall test; then each root normalised and deflated from the matrix.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace testing_support {

using FloatMatrix = std::vector<std::vector<float>>;

inline float to_float(double value) {
  return static_cast<float>(value);
}

// The iteration of one root of `m` into `v` (held at v[0] = 1) and its eigenvalue `e`: from all
// ones, then (1, -1, 1, ...), then e1, e2, ... while the first product's first element is zero;
// done once the summed change is not above 0.00001. False when it stalls instead: from the 100th
// step on, a change not below the step before's. `previous` is the last change, one value for the
// whole run, as in the programs.
inline bool iterate_root(const FloatMatrix& m, std::vector<float>& v, float& e, float& previous) {
  const std::size_t c = m.size();
  std::vector<float> x(c), y(c);
  v.assign(c, 0);
  std::size_t start = 0;
  const auto set_start = [&] {
    for (std::size_t i = 0; i < c; ++i) {
      x[i] = start == 0   ? 1.0f
             : start == 1 ? (i % 2 == 0 ? 1.0f : -1.0f)
                          : (i == start - 2 ? 1.0f : 0.0f);
    }
  };
  set_start();
  for (int n = 1;; ++n) {
    for (std::size_t i = 0; i < c; ++i) {
      y[i] = 0;
      for (std::size_t j = 0; j < c; ++j) y[i] = to_float(double(m[i][j]) * x[j] + y[i]);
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
      v[i] = to_float(double(y[i]) / y[0]);
      d = to_float(std::fabs(double(x[i]) - v[i]) + d);
      x[i] = v[i];
    }
    if (n >= 100 && double(previous) - d <= 0) return false;
    previous = d;
    if (double(d) - double(0.00001f) <= 0) return true;
  }
}

// `v` scaled to length 1, and its root taken out of `m`: m - e v v'.
inline void normalise_and_deflate(FloatMatrix& m, std::vector<float>& v, float e) {
  const std::size_t c = m.size();
  float q = 0;
  for (std::size_t i = 0; i < c; ++i) q = to_float(double(v[i]) * v[i] + q);
  q = to_float(std::sqrt(double(q)));
  for (std::size_t i = 0; i < c; ++i) v[i] = to_float(double(v[i]) / q);
  for (std::size_t i = 0; i < c; ++i) {
    for (std::size_t j = 0; j < c; ++j) m[i][j] = to_float(m[i][j] - double(v[i]) * v[j] * e);
  }
}

}  // namespace testing_support
