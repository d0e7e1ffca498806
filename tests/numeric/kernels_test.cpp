// The vectorised inner loop of the matrix products rounds every sum exactly as the scalar loop
// written out term by term does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/kernels.hpp"

namespace {

// The loop as the arithmetic rules state it, kept scalar so that no vector unit takes part.
__attribute__((optimize("no-tree-vectorize"))) void add_scaled_plainly(float* y, const float* x,
                                                                       double a, int first,
                                                                       int last) {
  for (int j = first; j <= last; ++j) {
    const double sum = a * static_cast<double>(x[j]) + static_cast<double>(y[j]);
    y[j] = static_cast<float>(sum);
  }
}

// Both forms of the kernel: x as floats, and the same floats widened to double beforehand.
template <class X>
void expect_same_bits_as_the_plain_loop() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int length : {1, 2, 3, 7, 8, 9, 31, 200, 1001}) {
    std::vector<float> x(length + 1), vectorised(length + 1), plain(length + 1);
    for (int j = 0; j <= length; ++j) {
      x[j] = std::ldexp(value(random), exponent(random));
      vectorised[j] = plain[j] = std::ldexp(value(random), exponent(random));
    }
    const std::vector<X> kernel_x(x.begin(), x.end());
    // Many terms into the same sums, as a product accumulates them.
    for (int term = 0; term < 50; ++term) {
      const double a = std::ldexp(static_cast<double>(value(random)), exponent(random));
      numeric::add_scaled(vectorised.data(), kernel_x.data(), a, 1, length);
      add_scaled_plainly(plain.data(), x.data(), a, 1, length);
    }
    for (int j = 0; j <= length; ++j) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(vectorised[j]), std::bit_cast<std::uint32_t>(plain[j]))
          << "length " << length << ", element " << j;
    }
  }
}

TEST(AddScaled, SameBitsAsThePlainLoop) {
  expect_same_bits_as_the_plain_loop<float>();
  expect_same_bits_as_the_plain_loop<double>();
}

TEST(AddScaled, LeavesElementsOutsideTheRangeAlone) {
  std::vector<float> y(10, 5.0f), x(10, 1.0f);
  numeric::add_scaled(y.data(), x.data(), 2.0, 3, 6);
  EXPECT_EQ(y, (std::vector<float>{5, 5, 5, 7, 7, 7, 7, 5, 5, 5}));
}

// A tile of correlation sums held in registers comes out as the sums formed one observation at a
// time with the plain loop, padding included, over runs of several lengths (a run continues the
// sums the previous run left), reading the tile's variables from wider rows of values.
TEST(AddProductTile, SameBitsAsThePlainLoop) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::uniform_int_distribution<int> exponent(-20, 20);
  constexpr int kJ = 2 * numeric::kTileJ, kK = 3 * numeric::kTileK;
  std::vector<float> tiled(kJ * kK, 0.0f), plain(kJ * kK, 0.0f);
  for (int rows : {1, 2, 5, 64, 17}) {
    std::vector<float> zj(static_cast<std::size_t>(rows) * kJ),
        zk(static_cast<std::size_t>(rows) * kK);
    for (float& z : zj) z = std::ldexp(value(random), exponent(random));
    for (float& z : zk) z = std::ldexp(value(random), exponent(random));
    // Rows of kStride values: the j block at place 3, the k run at place 3 + kJ + 5.
    constexpr int kStride = kJ + kK + 13, kFirstJ = 3, kFirstK = kFirstJ + kJ + 5;
    std::vector<double> wide(static_cast<std::size_t>(rows) * kStride, 99.0);
    for (int c = 0; c < rows; ++c) {
      std::copy_n(zj.begin() + c * kJ, kJ, wide.begin() + c * kStride + kFirstJ);
      std::copy_n(zk.begin() + c * kK, kK, wide.begin() + c * kStride + kFirstK);
    }
    numeric::add_product_tile(tiled.data(), wide.data() + kFirstJ, kJ, wide.data() + kFirstK, kK,
                              rows, kStride);
    for (int c = 0; c < rows; ++c) {
      for (int j = 0; j < kJ; ++j)
        add_scaled_plainly(plain.data() + j * kK, zk.data() + c * kK, zj[c * kJ + j], 0, kK - 1);
    }
    for (int e = 0; e < kJ * kK; ++e) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(tiled[e]), std::bit_cast<std::uint32_t>(plain[e]))
          << rows << " rows, sum " << e / kK << ", " << e % kK;
    }
  }
}

// Tiles of every height the kernel's blocks of six and of four rows make up, over two runs of
// observations (the second continuing the sums the first left), read from rows wider than the
// tile; and the same values as a diagonal tile, whose sums with k >= j are the plain loop's and
// whose blocks wholly below the diagonal are left as they were.
TEST(AddProductTile, EveryHeightAndTheDiagonalAsThePlainLoop) {
  struct Case {
    int j_count, k_count;
  };
  const Case cases[] = {{4, 8}, {8, 8}, {12, 16}, {16, 8}, {20, 24}, {24, 16}, {40, 40}};
  std::mt19937 random(19);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::uniform_int_distribution<int> exponent(-20, 20);
  constexpr float kUntouched = 1234.5f;
  for (const Case& c : cases) {
    const int stride = c.j_count + c.k_count + 3;
    std::vector<float> tiled(static_cast<std::size_t>(c.j_count) * c.k_count, kUntouched);
    std::vector<float> plain = tiled;
    const int diagonal_count = std::max(c.j_count, c.k_count);
    std::vector<float> diagonal(static_cast<std::size_t>(diagonal_count) * diagonal_count,
                                kUntouched);
    std::vector<float> diagonal_plain = diagonal;
    for (const int rows : {70, 9}) {
      std::vector<float> z(static_cast<std::size_t>(rows) * stride);
      for (float& v : z) v = std::ldexp(value(random), exponent(random));
      const std::vector<double> wide(z.begin(), z.end());
      numeric::add_product_tile(tiled.data(), wide.data(), c.j_count, wide.data() + c.j_count,
                                c.k_count, rows, stride);
      numeric::add_product_tile_from_diagonal(diagonal.data(), wide.data(), diagonal_count, rows,
                                              stride);
      for (int i = 0; i < rows; ++i) {
        const float* zi = z.data() + static_cast<std::size_t>(i) * stride;
        for (int j = 0; j < c.j_count; ++j)
          add_scaled_plainly(plain.data() + j * c.k_count, zi + c.j_count, zi[j], 0, c.k_count - 1);
        for (int j = 0; j < diagonal_count; ++j)
          add_scaled_plainly(diagonal_plain.data() + j * diagonal_count, zi, zi[j], 0,
                             diagonal_count - 1);
      }
    }
    for (std::size_t e = 0; e < tiled.size(); ++e) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(tiled[e]), std::bit_cast<std::uint32_t>(plain[e]))
          << c.j_count << " x " << c.k_count << ", sum " << e / c.k_count << ", " << e % c.k_count;
    }
    // Below the diagonal, a sum is left as it was or formed in full; the last row's first
    // block of eight lies wholly below the diagonal in a tile of two or more blocks.
    for (int j = 0; j < diagonal_count; ++j) {
      for (int k = 0; k < diagonal_count; ++k) {
        const float got = diagonal[j * diagonal_count + k];
        const float want = diagonal_plain[j * diagonal_count + k];
        if (k < j && got == kUntouched) continue;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
            << diagonal_count << " on the diagonal, sum " << j << ", " << k;
      }
    }
    if (diagonal_count >= 2 * numeric::kTileK) {
      EXPECT_EQ(diagonal[(diagonal_count - 1) * diagonal_count], kUntouched) << diagonal_count;
    }
  }
}

// Every place of rows of every length up to three blocks of eight, holding a value at the floor,
// below it, a NaN or nothing but values above it.
TEST(AnyNotAbove, FindsAValueAtAnyPlace) {
  constexpr float kFloor = 0.000001f;
  const float larger = std::nextafter(kFloor, 1.0f);
  struct Case {
    float value;
    bool found;
  };
  const Case cases[] = {{kFloor, true}, {-3.0f, true}, {0.0f, true}, {NAN, false}, {larger, false}};
  for (std::size_t count = 0; count <= 24; ++count) {
    std::vector<float> row(count + 1, 2.0f);  // one more beyond the end, never read
    EXPECT_FALSE(numeric::any_not_above(row.data(), count, kFloor)) << count;
    for (std::size_t at = 0; at < count; ++at) {
      for (const Case& c : cases) {
        row.assign(count + 1, 2.0f);
        row[at] = c.value;
        row[count] = 0.0f;
        EXPECT_EQ(numeric::any_not_above(row.data(), count, kFloor), c.found)
            << count << " values, " << c.value << " at " << at;
      }
    }
  }
}

}  // namespace
