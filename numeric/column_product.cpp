// The iteration's product, a block of rows of y at a time, kept in registers over all of A.
#include "numeric/column_product.hpp"

#include <algorithm>
#include <cstddef>

#include <immintrin.h>

#include "numeric/parallel_each.hpp"

namespace numeric {

namespace {

// sums[i] = x(j) a(j, i) + sums[i] for j = 1..n, i = 0..kProductBlockRows - 1, where a(j, i) is
// column[j * stride + i]. The block's sums stay in AVX registers while A streams past; every
// lane is the scalar loop's (an exact widening, a separate multiply and add, one rounding).
__attribute__((target("avx2"))) void add_full_block_avx2(float* sums, const float* column,
                                                         std::size_t stride, const float* x,
                                                         int n) {
  constexpr int kGroups = kProductBlockRows / 4;
  __m128 block[kGroups];
  for (__m128& b : block) b = _mm_setzero_ps();
  for (int j = 1; j <= n; ++j) {
    const __m256d xj = _mm256_set1_pd(x[j]);
    const float* a = column + static_cast<std::size_t>(j) * stride;
    for (int g = 0; g < kGroups; ++g) {
      const __m256d term = _mm256_mul_pd(xj, _mm256_cvtps_pd(_mm_loadu_ps(a + 4 * g)));
      block[g] = _mm256_cvtpd_ps(_mm256_add_pd(term, _mm256_cvtps_pd(block[g])));
    }
  }
  for (int g = 0; g < kGroups; ++g) _mm_storeu_ps(sums + 4 * g, block[g]);
}

// The same term by term, for the last block (of `count` rows) and processors without AVX2.
void add_short_block(float* sums, const float* column, std::size_t stride, const float* x, int n,
                     int count) {
  std::fill(sums, sums + count, 0.0f);
  for (int j = 1; j <= n; ++j) {
    const double xj = x[j];
    const float* a = column + static_cast<std::size_t>(j) * stride;
    for (int i = 0; i < count; ++i) sums[i] = static_cast<float>(xj * a[i] + sums[i]);
  }
}

}  // namespace

void multiply_by_columns(const Matrix& columns, const float* x, float* y, int n) {
  if (n <= 0) return;
  const auto stride = static_cast<std::size_t>(columns.row(1) - columns.row(0));
  const int blocks = (n + kProductBlockRows - 1) / kProductBlockRows;
  static const bool avx2 = __builtin_cpu_supports("avx2");
  parallel_each(0, blocks - 1, [&](int block) {
    const int first = block * kProductBlockRows + 1;
    const int count = std::min(kProductBlockRows, n - first + 1);
    const float* column = columns.row(0) + first;
    if (count == kProductBlockRows && avx2)
      add_full_block_avx2(y + first, column, stride, x, n);
    else
      add_short_block(y + first, column, stride, x, n, count);
  });
}

}  // namespace numeric
