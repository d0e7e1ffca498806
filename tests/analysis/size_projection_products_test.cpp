// The size component and the two products of the size projection, W = AQ and then A = QW, against
// the plain loops that add one term at a time (each term and sum evaluated in double, the sum
// stored as a float after every term, in ascending order): the same bits on one thread and on
// several, at sizes on either side of the tiled products' block and run widths.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "numeric/failure.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"

namespace {

using numeric::Matrix;

struct Projected {
  Matrix a, q, w;
};

// A matrix with random entries in -1..1 (not symmetric, so that a product taken the wrong way
// round shows), zero in row and column 0.
Matrix random_matrix(int cols, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  Matrix a(static_cast<float>(cols), static_cast<float>(cols));
  for (int i = 1; i <= cols; ++i)
    for (int j = 1; j <= cols; ++j) a.at(i, j) = unit(random);
  return a;
}

// The projection as the plain loops compute it.
Projected plain_projection(const Matrix& r, int cols) {
  const float c = static_cast<float>(cols);
  Projected p{r, Matrix(c, c), Matrix(c, c)};
  for (int i = 1; i <= cols; ++i)
    for (int j = 1; j <= cols; ++j)
      p.q.at(i, j) = static_cast<float>(double(i == j ? 1.0f : 0.0f) - 1.0 / double(c));
  for (int i = 1; i <= cols; ++i)
    for (int j = 1; j <= cols; ++j)
      for (int m = 1; m <= cols; ++m)
        p.w.at(i, j) =
            static_cast<float>(double(r.at(i, m)) * double(p.q.at(m, j)) + double(p.w.at(i, j)));
  for (int i = 1; i <= cols; ++i) {
    for (int j = 1; j <= cols; ++j) {
      float sum = 0;
      for (int m = 1; m <= cols; ++m)
        sum = static_cast<float>(double(p.q.at(i, m)) * double(p.w.at(m, j)) + double(sum));
      p.a.at(i, j) = sum;
    }
  }
  return p;
}

// run() on `threads` threads, the count set back to the default however it ends.
template <class Run>
void on_threads(int threads, Run&& run) {
  numeric::set_thread_count(threads);
  try {
    run();
  } catch (...) {
    numeric::set_thread_count(0);
    throw;
  }
  numeric::set_thread_count(0);
}

Projected projection(const Matrix& r, int cols, int threads) {
  const float c = static_cast<float>(cols);
  Projected p{r, Matrix(c, c), Matrix(c, c)};
  on_threads(threads,
             [&] { analysis::project_out_size(p.a, p.q, p.w, analysis::dimensions_of(2 * c, c)); });
  return p;
}

// The first entry, in row order over a, q and w, whose bits differ; empty when none does.
std::string first_difference(const Projected& got, const Projected& want, int cols) {
  const std::pair<const char*, const Matrix Projected::*> parts[] = {
      {"A", &Projected::a}, {"Q", &Projected::q}, {"W", &Projected::w}};
  for (const auto& [name, part] : parts) {
    for (int i = 0; i <= cols; ++i) {
      for (int j = 0; j <= cols; ++j) {
        if (std::bit_cast<std::uint32_t>((got.*part).at(i, j)) !=
            std::bit_cast<std::uint32_t>((want.*part).at(i, j)))
          return std::string(name) + "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
      }
    }
  }
  return {};
}

// Either side of the row block (16), the column block (32) and the run of terms (64) of the tiled
// products, and the smallest.
constexpr int kColumnCounts[] = {1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 130};
constexpr int kThreadCounts[] = {1, 2, 7};

// run(threads) fails with "Overflow" on every thread count.
template <class Run>
void expect_overflow(Run&& run) {
  for (const int threads : kThreadCounts) {
    try {
      run(threads);
      ADD_FAILURE() << threads << " threads: no failure";
    } catch (const numeric::FatalError& error) {
      EXPECT_EQ(error.message, numeric::msg::overflow) << threads << " threads";
    }
  }
}

TEST(SizeProjectionProducts, SameBitsAsThePlainLoop) {
  for (const int cols : kColumnCounts) {
    const Matrix r = random_matrix(cols, static_cast<unsigned>(cols));
    const Projected want = plain_projection(r, cols);
    for (const int threads : kThreadCounts) {
      EXPECT_EQ(first_difference(projection(r, cols, threads), want, cols), "")
          << "C = " << cols << ", " << threads << " threads";
    }
  }
}

// Values so large that a sum passes the float range: "Overflow" on any thread count. Row 25 of A
// has the signs of column 1 of Q, so W(25, 1) is about 40 x 3e38 / 20.
TEST(SizeProjectionProducts, SumsBeyondTheFloatRangeOverflow) {
  constexpr int kCols = 40;
  Matrix r = random_matrix(kCols, 3);
  for (int j = 1; j <= kCols; ++j) r.at(25, j) = j == 1 ? 3.0e38f : -3.0e38f;
  expect_overflow([&](int threads) { projection(r, kCols, threads); });
}

// The size component's sums as the plain loops take them: B = A / √C, then y(i) down column i of
// B in ascending rows, then the eigenvalue from y.
struct SizeSums {
  std::vector<float> y;
  float eigenvalue = 0;
};

SizeSums plain_size_sums(const Matrix& a, int cols) {
  const double weight = 1.0 / std::sqrt(double(static_cast<float>(cols)));
  Matrix b(static_cast<float>(cols), static_cast<float>(cols));
  for (int i = 1; i <= cols; ++i)
    for (int j = 1; j <= cols; ++j) b.at(i, j) = static_cast<float>(weight * a.at(i, j));
  SizeSums s{std::vector<float>(static_cast<std::size_t>(cols) + 1, 0.0f)};
  for (int i = 1; i <= cols; ++i)
    for (int j = 1; j <= cols; ++j) s.y[i] = static_cast<float>(double(b.at(j, i)) + s.y[i]);
  for (int i = 1; i <= cols; ++i) s.eigenvalue = static_cast<float>(weight * s.y[i] + s.eigenvalue);
  return s;
}

SizeSums size_sums(const Matrix& a, int cols, int threads) {
  const float c = static_cast<float>(cols);
  Matrix vectors(c, c), b(c, c);
  numeric::Vector eigenvalues(c), y(c);
  on_threads(threads, [&] {
    analysis::set_size_component(a, vectors, eigenvalues, b, y, analysis::dimensions_of(2 * c, c));
  });
  SizeSums s{std::vector<float>(static_cast<std::size_t>(cols) + 1, 0.0f), eigenvalues.at(1)};
  for (int i = 1; i <= cols; ++i) s.y[i] = y.at(i);
  return s;
}

// Sums of terms of either sign, whose rounding shows any change in the order of the terms.
TEST(SizeComponent, SumsDownTheColumnsAsThePlainLoop) {
  for (const int cols : kColumnCounts) {
    const Matrix a = random_matrix(cols, static_cast<unsigned>(cols) + 100);
    const SizeSums want = plain_size_sums(a, cols);
    for (const int threads : kThreadCounts) {
      const SizeSums got = size_sums(a, cols, threads);
      for (int i = 1; i <= cols; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y[i]), std::bit_cast<std::uint32_t>(want.y[i]))
            << "y(" << i << "), C = " << cols << ", " << threads << " threads";
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got.eigenvalue),
                std::bit_cast<std::uint32_t>(want.eigenvalue))
          << "C = " << cols << ", " << threads << " threads";
    }
  }
}

// A column whose sum passes the float range: "Overflow", as the plain loop's store fails.
TEST(SizeComponent, ASumBeyondTheFloatRangeOverflows) {
  constexpr int kCols = 9;
  Matrix a = random_matrix(kCols, 5);
  for (int i = 1; i <= kCols; ++i) a.at(i, 4) = 3.0e38f;
  expect_overflow([&](int threads) { size_sums(a, kCols, threads); });
}

}  // namespace
