// An independent double-precision analysis of a data set: logs, z-scores, correlations, the size
// component, the remaining components from a Jacobi eigensolver of the projected matrix, and
// everything the report, the scores and the size-free data derive from them.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace shapepc_test {

using Table = std::vector<std::vector<double>>;  // [row][column], from 0

inline Table table(std::size_t rows, std::size_t cols) {
  return Table(rows, std::vector<double>(cols, 0.0));
}

// Eigenvalues and unit eigenvectors (columns of the result) of a symmetric matrix.
inline void jacobi(Table a, std::vector<double>& values, Table& vectors) {
  const std::size_t n = a.size();
  vectors = table(n, n);
  for (std::size_t i = 0; i < n; ++i) vectors[i][i] = 1;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
    if (off < 1e-30) break;
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (std::size_t k = 0; k < n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const double vkp = vectors[k][p], vkq = vectors[k][q];
          vectors[k][p] = c * vkp - s * vkq;
          vectors[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  values.resize(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = a[i][i];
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
  std::vector<double> values;
  Table vectors;
  jacobi(qrq, values, vectors);
  // Drop the size direction, then take the roots in order of decreasing magnitude.
  std::vector<std::size_t> order(C);
  std::iota(order.begin(), order.end(), 0);
  auto along_size = [&](std::size_t k) {
    double dot = 0;
    for (std::size_t i = 0; i < C; ++i) dot += vectors[i][k] * u;
    return std::fabs(dot);
  };
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return along_size(x) > along_size(y); });
  order.erase(order.begin());
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return std::fabs(values[x]) > std::fabs(values[y]);
  });
  for (std::size_t k = 1; k < C && k < static_cast<std::size_t>(std::max(K, 1)); ++k) {
    const std::size_t from = order[k - 1];
    const double sign = vectors[0][from] < 0 ? -1 : 1;
    a.E[k] = values[from];
    for (std::size_t i = 0; i < C; ++i) a.V[i][k] = sign * vectors[i][from];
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
