// The tests' symmetric eigensolver, through LAPACK's Fortran interface.
#include "tests/support/eigenpairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

// Turns a symmetric matrix into eigenvalue and eigenvector pairs with LAPACK's dsyev, called
// twice: once for the workspace size, once for the work. The result is then put in a fixed sign
// and order so that tests can compare it.
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* w, double* work, const int* lwork, int* info);

namespace testing_support {

std::vector<Eigenpair> eigenpairs(const std::vector<std::vector<double>>& m) {
  const int n = static_cast<int>(m.size());
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> a(size * size), w(size);
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j < size; ++j) a[j * size + i] = m[i][j];  // column-major
  // A workspace query first, then the decomposition with the size LAPACK asks for.
  int lwork = -1, info = 0;
  double best = 0;
  dsyev_("V", "U", &n, a.data(), &n, w.data(), &best, &lwork, &info);
  lwork = static_cast<int>(best);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dsyev_("V", "U", &n, a.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0) << "dsyev";
  std::vector<Eigenpair> pairs;
  for (std::size_t k = 0; k < size; ++k) {
    // dsyev overwrites the matrix with its eigenvectors, one per column, so vector k starts at k *
    // size.
    Eigenpair p{w[k], std::vector<double>(a.begin() + k * size, a.begin() + (k + 1) * size)};
    // An eigenvector's sign is arbitrary.
    if (p.vector[0] < 0)
      for (double& x : p.vector) x = -x;
    pairs.push_back(p);
  }
  // dsyev gives ascending values: -3, 1, 2 becomes -3, 2, 1.
  std::sort(pairs.begin(), pairs.end(), [](const Eigenpair& x, const Eigenpair& y) {
    return std::fabs(x.value) > std::fabs(y.value);
  });
  return pairs;
}

}  // namespace testing_support
