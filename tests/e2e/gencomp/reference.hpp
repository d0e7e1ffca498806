// The numbers of a general-components analysis worked out in the test itself, step by step in
// the arithmetic model of the suite: every stored value a float, each right-hand side evaluated
// in double from float operands and rounded once when stored, sums stored after every addition.
#pragma once

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/support/iteration_model.hpp"

namespace gencomp_e2e {

using FloatRows = std::vector<std::vector<float>>;

inline float f(double x) {
  return static_cast<float>(x);
}

struct Analysis {
  int rows = 0, cols = 0;
  float k = 0;
  FloatRows correlations;       // C x C
  std::vector<float> raw_mean;  // per variable
  std::vector<float> raw_sd;
  FloatRows vectors;               // vectors[i][j]: variable i, component j
  std::vector<float> eigenvalues;  // as reported (non-positive ones as 1.0E-8)
  std::vector<float> percent;
  std::vector<float> cumulative;
  FloatRows loadings;
  FloatRows scores;     // R x C
  FloatRows size_free;  // R x C, after the back-transform
};

// `values` as read (R x C), K components; `scaled` chooses the size-free back-transform.
inline Analysis analyse(const FloatRows& values, float k, bool scaled) {
  Analysis a;
  a.rows = static_cast<int>(values.size());
  a.cols = static_cast<int>(values[0].size());
  a.k = k;
  const int R = a.rows, C = a.cols;
  const double r = R, c = C;

  FloatRows z(R, std::vector<float>(C));
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) z[i][j] = f(std::log(double(values[i][j])));
  }

  // Statistics per variable; the logs become z-scores.
  a.raw_mean.resize(C);
  a.raw_sd.resize(C);
  for (int j = 0; j < C; ++j) {
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    for (int i = 0; i < R; ++i) {
      const double v = z[i][j];
      s1 = f(v + s1);
      s2 = f(std::exp(v) + s2);
      s3 = f(v * v + s3);
      s4 = f(std::exp(v) * std::exp(v) + s4);
    }
    const float log_sd = f(std::sqrt(std::fabs((s3 - double(s1) * s1 / r) / (r - 1))));
    a.raw_sd[j] = f(std::sqrt(std::fabs((s4 - double(s2) * s2 / r) / (r - 1))));
    const float log_mean = f(s1 / r);
    a.raw_mean[j] = f(s2 / r);
    for (int i = 0; i < R; ++i) z[i][j] = f((double(z[i][j]) - log_mean) / log_sd);
  }

  // Correlations from the centred sums of every pair.
  FloatRows& cor = a.correlations;
  cor.assign(C, std::vector<float>(C, 0));
  for (int j = 0; j < C; ++j) {
    for (int l = 0; l < C; ++l) {
      if (l == j) continue;
      float sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
      for (int i = 0; i < R; ++i) {
        sx = f(double(z[i][j]) + sx);
        sxx = f(double(z[i][j]) * z[i][j] + sxx);
        sy = f(double(z[i][l]) + sy);
        syy = f(double(z[i][l]) * z[i][l] + syy);
        sxy = f(double(z[i][j]) * z[i][l] + sxy);
      }
      const float vx = f(sxx - double(sx) * sx / r);
      const float vy = f(syy - double(sy) * sy / r);
      const float cxy = f(sxy - double(sx) * sy / r);
      cor[j][l] = f(cxy / std::sqrt(double(vx) * vy));
    }
    cor[j][j] = 1;
  }

  // Size: u = 1/√C, E(1) = u'Ru; then every root, the first included, deflated in turn.
  FloatRows m = cor;
  FloatRows& v = a.vectors;
  v.assign(C, std::vector<float>(C, 0));
  std::vector<float> e(C, 0);
  const double weight = 1 / std::sqrt(c);
  for (int i = 0; i < C; ++i) v[i][0] = f(weight);
  {
    std::vector<float> y(C, 0);
    for (int i = 0; i < C; ++i) {
      for (int j = 0; j < C; ++j) y[i] = f(double(f(weight * m[j][i])) + y[i]);
    }
    for (int i = 0; i < C; ++i) e[0] = f(weight * y[i] + e[0]);
  }
  float previous = 0;
  std::vector<float> column(C);
  for (int i = 0; i < C; ++i) column[i] = v[i][0];
  for (int root = 0;;) {
    testing_support::normalise_and_deflate(m, column, e[root]);
    for (int i = 0; i < C; ++i) v[i][root] = column[i];
    if (!(float(root + 1) < k)) break;
    ++root;
    if (!testing_support::iterate_root(m, column, e[root], previous)) {
      throw std::runtime_error("root not converging");
    }
  }

  // Eigenvalues completed, percentages, loadings.
  float total = 0;
  std::vector<float> root_of(C);
  for (int j = 0; j < C; ++j) {
    if (e[j] <= 0) e[j] = 1.0E-8f;
    root_of[j] = f(std::sqrt(double(e[j])));
    total = f(double(e[j]) + total);
  }
  if (!(k >= float(C))) total = float(C);
  a.percent.resize(C);
  a.cumulative.resize(C);
  float running = 0;
  for (int j = 0; j < C; ++j) {
    a.percent[j] = f(double(e[j]) * 100 / total);
    running = f(double(e[j]) / total + running);
    a.cumulative[j] = f(double(running) * 100);
  }
  a.eigenvalues = e;
  a.loadings.assign(C, std::vector<float>(C));
  for (int i = 0; i < C; ++i) {
    for (int j = 0; j < C; ++j) a.loadings[i][j] = f(double(v[i][j]) * root_of[j]);
  }

  // Scores: size from the z-scores, shape from the z-scores centred on each observation.
  FloatRows& s = a.scores;
  s.assign(R, std::vector<float>(C, 0));
  for (int i = 0; i < R; ++i) {
    for (int l = 0; l < C; ++l) s[i][0] = f(double(z[i][l]) * v[l][0] + s[i][0]);
    float mean = 0;
    for (int l = 0; l < C; ++l) mean = f(double(z[i][l]) + mean);
    mean = f(mean / c);
    for (int l = 0; l < C; ++l) z[i][l] = f(double(z[i][l]) - mean);
    for (int j = 1; j < C; ++j) {
      for (int l = 0; l < C; ++l) s[i][j] = f(double(z[i][l]) * v[l][j] + s[i][j]);
    }
  }

  // Size-free data: components 2 to C, back-transformed.
  FloatRows& y = a.size_free;
  y.assign(R, std::vector<float>(C, 0));
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      for (int l = 1; l < C; ++l) y[i][j] = f(double(s[i][l]) * v[j][l] + y[i][j]);
      const double grown = std::exp(double(y[i][j])) - 1;
      y[i][j] = scaled ? f(grown * a.raw_sd[j] + a.raw_mean[j]) : f(grown);
    }
  }
  return a;
}

}  // namespace gencomp_e2e
