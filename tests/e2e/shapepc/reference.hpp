// An independent double-precision analysis of a data set: logs, z-scores, correlations, the size
// component, the remaining components from the shared eigensolver on the projected matrix, and
// everything the report, the scores and the size-free data derive from them.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/eigenpairs.hpp"

namespace shapepc_test {

using Table = std::vector<std::vector<double>>;  // [row][column], from 0

inline Table table(std::size_t rows, std::size_t cols) {
  return Table(rows, std::vector<double>(cols, 0.0));
}

struct Analysis {
  int R = 0, C = 0, K = 0;
  Table z;            // standardized logs
  Table correlation;  // C x C
  std::vector<double> raw_mean, raw_sd;
  Table V;                    // C x C, column k = component k + 1
  std::vector<double> E;      // completed eigenvalues
  std::vector<double> P, CP;  // percentages and their running total
  Table L;                    // loadings
  Table S;                    // R x C scores
  Table unscaled, scaled;     // R x C size-free values
};

inline Analysis analyse(const Table& data, int K) {
  Analysis a;
  a.R = static_cast<int>(data.size());
  a.C = static_cast<int>(data[0].size());
  a.K = K;
  const auto R = static_cast<std::size_t>(a.R), C = static_cast<std::size_t>(a.C);
  const double r = a.R;

  Table logs = table(R, C);
  Table raw = table(R, C);
  for (std::size_t i = 0; i < R; ++i) {
    for (std::size_t j = 0; j < C; ++j) {
      raw[i][j] = std::max(data[i][j], 1e-6);
      logs[i][j] = std::log(raw[i][j]);
    }
  }
  a.z = table(R, C);
  a.raw_mean.assign(C, 0);
  a.raw_sd.assign(C, 0);
  for (std::size_t j = 0; j < C; ++j) {
    double mean = 0, raw_mean = 0;
    for (std::size_t i = 0; i < R; ++i) {
      mean += logs[i][j] / r;
      raw_mean += raw[i][j] / r;
    }
    double var = 0, raw_var = 0;
    for (std::size_t i = 0; i < R; ++i) {
      var += (logs[i][j] - mean) * (logs[i][j] - mean) / (r - 1);
      raw_var += (raw[i][j] - raw_mean) * (raw[i][j] - raw_mean) / (r - 1);
    }
    a.raw_mean[j] = raw_mean;
    a.raw_sd[j] = std::sqrt(raw_var);
    for (std::size_t i = 0; i < R; ++i) a.z[i][j] = (logs[i][j] - mean) / std::sqrt(var);
  }
  a.correlation = table(C, C);
  for (std::size_t j = 0; j < C; ++j) {
    for (std::size_t k = 0; k < C; ++k) {
      double sxy = 0, sxx = 0, syy = 0;
      for (std::size_t i = 0; i < R; ++i) {
        sxy += a.z[i][j] * a.z[i][k];
        sxx += a.z[i][j] * a.z[i][j];
        syy += a.z[i][k] * a.z[i][k];
      }
      a.correlation[j][k] = j == k ? 1.0 : sxy / std::sqrt(sxx * syy);
    }
  }

  // Size: u = 1/sqrt(C) everywhere, eigenvalue u'Ru; the rest from QRQ, Q = I - uu'.
  const double u = 1 / std::sqrt(double(a.C));
  a.V = table(C, C);
  a.E.assign(C, 0);
  for (std::size_t i = 0; i < C; ++i) a.V[i][0] = u;
  for (std::size_t i = 0; i < C; ++i)
    for (std::size_t j = 0; j < C; ++j) a.E[0] += a.correlation[i][j] / a.C;
  Table q = table(C, C), qrq = table(C, C);
  for (std::size_t i = 0; i < C; ++i)
    for (std::size_t j = 0; j < C; ++j) q[i][j] = (i == j ? 1.0 : 0.0) - 1.0 / a.C;
  for (std::size_t i = 0; i < C; ++i)
    for (std::size_t j = 0; j < C; ++j)
      for (std::size_t m = 0; m < C; ++m)
        for (std::size_t n = 0; n < C; ++n) qrq[i][j] += q[i][m] * a.correlation[m][n] * q[n][j];
  // Drop the size direction (the root of QRQ along u), and keep the rest in order of
  // decreasing magnitude, each with its first element positive.
  std::vector<testing_support::Eigenpair> pairs = testing_support::eigenpairs(qrq);
  auto along_size = [&](const testing_support::Eigenpair& pair) {
    double dot = 0;
    for (std::size_t i = 0; i < C; ++i) dot += pair.vector[i] * u;
    return std::fabs(dot);
  };
  pairs.erase(std::max_element(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
    return along_size(x) < along_size(y);
  }));
  for (std::size_t k = 1; k < C && k < static_cast<std::size_t>(std::max(K, 1)); ++k) {
    a.E[k] = pairs[k - 1].value;
    for (std::size_t i = 0; i < C; ++i) a.V[i][k] = pairs[k - 1].vector[i];
  }

  double total = 0;
  for (double& e : a.E) {
    if (e <= 0) e = 1e-8;
    total += e;
  }
  if (K < a.C) total = a.C;
  a.P.assign(C, 0);
  a.CP.assign(C, 0);
  double running = 0;
  for (std::size_t j = 0; j < C; ++j) {
    a.P[j] = a.E[j] * 100 / total;
    running += a.E[j] / total;
    a.CP[j] = running * 100;
  }
  a.L = table(C, C);
  for (std::size_t i = 0; i < C; ++i)
    for (std::size_t j = 0; j < C; ++j) a.L[i][j] = a.V[i][j] * std::sqrt(a.E[j]);
  a.S = table(R, C);
  for (std::size_t i = 0; i < R; ++i)
    for (std::size_t j = 0; j < C; ++j)
      for (std::size_t l = 0; l < C; ++l) a.S[i][j] += a.z[i][l] * a.V[l][j];
  a.unscaled = table(R, C);
  a.scaled = table(R, C);
  for (std::size_t i = 0; i < R; ++i) {
    for (std::size_t j = 0; j < C; ++j) {
      double y = 0;
      for (std::size_t l = 1; l < C; ++l) y += a.S[i][l] * a.V[j][l];
      a.unscaled[i][j] = std::exp(y) - 1;
      a.scaled[i][j] = a.unscaled[i][j] * a.raw_sd[j] + a.raw_mean[j];
    }
  }
  return a;
}

}  // namespace shapepc_test
