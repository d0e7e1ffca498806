// The inner loop of the matrix products, compiled for the vector units the processor has.
#include "numeric/kernels.hpp"

#include <cstddef>

#include <immintrin.h>

namespace numeric {

// A copy for processors with AVX2 and a baseline one, chosen when the program starts. Neither
// fuses the multiply and the add (-ffp-contract=off), so both round as the scalar loop does.
__attribute__((target_clones("avx2", "default"))) void add_scaled(float* y, const float* x,
                                                                  double a, int first, int last) {
  for (int j = first; j <= last; ++j) y[j] = static_cast<float>(a * x[j] + y[j]);
}

__attribute__((target_clones("avx2", "default"))) void add_scaled(float* y, const double* x,
                                                                  double a, int first, int last) {
  for (int j = first; j <= last; ++j) y[j] = static_cast<float>(a * x[j] + y[j]);
}

// Eight values to a comparison of two SSE registers, which every x86-64 processor has.
bool any_not_above(const float* values, std::size_t count, float floor) {
  const __m128 limit = _mm_set1_ps(floor);
  std::size_t j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m128 low = _mm_cmple_ps(_mm_loadu_ps(values + j), limit);
    const __m128 high = _mm_cmple_ps(_mm_loadu_ps(values + j + 4), limit);
    if (_mm_movemask_ps(_mm_or_ps(low, high)) != 0) return true;
  }
  for (; j < count; ++j) {
    if (values[j] <= floor) return true;
  }
  return false;
}

namespace {

// The rows of a run are taken in steps short enough for the values of a step to stay in the
// core's own cache while every block of sums reads them.
constexpr int kRun = 64;

// kJ by kTileK sums, loaded, carried over rows first..last-1 in AVX registers and stored back, so
// that the inner loop touches memory only for the values it multiplies. Every lane is the scalar
// loop's: float to double is exact, so is the product of two floats in double, so a fused
// multiply-add rounds the same sum as the separate multiply and add; and the double rounds to
// the nearest float. Each sum is a chain of three dependent steps (widen, multiply-add, round),
// so a block needs a dozen chains (kJ = 6) to keep the conversion units, the bottleneck, busy.
template <int kJ>
__attribute__((target("avx2,fma"), always_inline)) inline void add_product_block_avx2(
    float* sums, int sums_stride, const double* zj, const double* zk, int first, int last,
    int stride) {
  __m128 block[kJ][2];
  for (int j = 0; j < kJ; ++j) {
    block[j][0] = _mm_loadu_ps(sums + j * sums_stride);
    block[j][1] = _mm_loadu_ps(sums + j * sums_stride + 4);
  }
  for (int c = first; c < last; ++c) {
    const double* xk = zk + static_cast<std::ptrdiff_t>(c) * stride;
    const double* xj = zj + static_cast<std::ptrdiff_t>(c) * stride;
    const __m256d x0 = _mm256_loadu_pd(xk), x1 = _mm256_loadu_pd(xk + 4);
    for (int j = 0; j < kJ; ++j) {
      const __m256d a = _mm256_broadcast_sd(xj + j);
      block[j][0] = _mm256_cvtpd_ps(_mm256_fmadd_pd(a, x0, _mm256_cvtps_pd(block[j][0])));
      block[j][1] = _mm256_cvtpd_ps(_mm256_fmadd_pd(a, x1, _mm256_cvtps_pd(block[j][1])));
    }
  }
  for (int j = 0; j < kJ; ++j) {
    _mm_storeu_ps(sums + j * sums_stride, block[j][0]);
    _mm_storeu_ps(sums + j * sums_stride + 4, block[j][1]);
  }
}

// The tile a run at a time, in blocks of six variables j and, for the four or eight left of a
// count that is a multiple of four, of four. With `from_diagonal`, the blocks whose variables k
// all come before their variables j are skipped.
__attribute__((target("avx2,fma"))) void add_product_tile_avx2(float* sums, const double* zj,
                                                               int j_count, const double* zk,
                                                               int k_count, int rows, int stride,
                                                               bool from_diagonal) {
  constexpr int kWide = 6;
  const int wide_end = j_count / (2 * kWide) * (2 * kWide);  // what is left is 0, 4 or 8
  for (int first = 0; first < rows; first += kRun) {
    const int last = first + kRun < rows ? first + kRun : rows;
    for (int j0 = 0; j0 < j_count;) {
      const int height = j0 < wide_end ? kWide : kTileJ;
      for (int k0 = from_diagonal ? j0 / kTileK * kTileK : 0; k0 < k_count; k0 += kTileK) {
        float* block = sums + static_cast<std::ptrdiff_t>(j0) * k_count + k0;
        if (height == kWide) {
          add_product_block_avx2<kWide>(block, k_count, zj + j0, zk + k0, first, last, stride);
        } else {
          add_product_block_avx2<kTileJ>(block, k_count, zj + j0, zk + k0, first, last, stride);
        }
      }
      j0 += height;
    }
  }
}

// The same sums term by term, for processors without AVX2.
void add_product_tile_plain(float* sums, const double* zj, int j_count, const double* zk,
                            int k_count, int rows, int stride) {
  for (int c = 0; c < rows; ++c) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(c) * stride;
    for (int j = 0; j < j_count; ++j) {
      add_scaled(sums + static_cast<std::ptrdiff_t>(j) * k_count, zk + row, zj[row + j], 0,
                 k_count - 1);
    }
  }
}

bool has_avx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}

}  // namespace

void add_product_tile(float* sums, const double* zj, int j_count, const double* zk, int k_count,
                      int rows, int stride) {
  if (has_avx2()) {
    add_product_tile_avx2(sums, zj, j_count, zk, k_count, rows, stride, false);
  } else {
    add_product_tile_plain(sums, zj, j_count, zk, k_count, rows, stride);
  }
}

void add_product_tile_from_diagonal(float* sums, const double* z, int count, int rows, int stride) {
  if (has_avx2()) {
    add_product_tile_avx2(sums, z, count, z, count, rows, stride, true);
  } else {
    add_product_tile_plain(sums, z, count, z, count, rows, stride);
  }
}

}  // namespace numeric
