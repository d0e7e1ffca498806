// The iteration's product, a block of rows of y at a time, kept in registers over all of A.
#include "numeric/column_product.hpp"

#include <algorithm>
#include <cstddef>

#include <immintrin.h>

#include "numeric/parallel_each.hpp"

namespace numeric {

namespace {

// sums[i] = x(j) a(j, i) + sums[i] for j = 1..n and the block's `count` rows i (more than
// 4 * (Groups - 1), at most 4 * Groups), where a(j, i) is column[j * stride + i]. The block's
// sums stay in AVX registers while A streams past; every lane is the scalar loop's (an exact
// widening, a multiply and an add, one rounding to float). The product of two floats is exact in
// double, so a fused multiply-add rounds the same sum as the separate multiply and add: the same
// bits in one instruction. With `Masked` the rows of the short last
// group are read and written through a mask, so that a block of any height takes this path (the
// apes' 28 variables are one block of seven groups). With `terms`, the running sum of
// multiply_by_columns_adding advances one term a column.
template <int Groups, bool Masked>
__attribute__((target("avx2,fma"))) void add_block_avx2(float* sums, const float* column,
                                                        std::size_t stride, const float* x, int n,
                                                        int count, const double* terms,
                                                        float& sum) {
  const __m128i mask =
      _mm_cmpgt_epi32(_mm_set1_epi32(count - 4 * (Groups - 1)), _mm_setr_epi32(0, 1, 2, 3));
  constexpr int kWhole = Masked ? Groups - 1 : Groups;
  __m128 block[Groups];
  for (__m128& b : block) b = _mm_setzero_ps();
  for (int j = 1; j <= n; ++j) {
    const __m256d xj = _mm256_set1_pd(x[j]);
    const float* a = column + static_cast<std::size_t>(j) * stride;
    for (int g = 0; g < kWhole; ++g) {
      const __m256d ag = _mm256_cvtps_pd(_mm_loadu_ps(a + 4 * g));
      block[g] = _mm256_cvtpd_ps(_mm256_fmadd_pd(xj, ag, _mm256_cvtps_pd(block[g])));
    }
    if constexpr (Masked) {
      const __m128 last = _mm_maskload_ps(a + 4 * kWhole, mask);
      block[kWhole] = _mm256_cvtpd_ps(
          _mm256_fmadd_pd(xj, _mm256_cvtps_pd(last), _mm256_cvtps_pd(block[kWhole])));
    }
    if (terms != nullptr) sum = static_cast<float>(terms[j] + static_cast<double>(sum));
  }
  for (int g = 0; g < kWhole; ++g) _mm_storeu_ps(sums + 4 * g, block[g]);
  if constexpr (Masked) _mm_maskstore_ps(sums + 4 * kWhole, mask, block[kWhole]);
}

static_assert(kProductBlockRows == 32, "add_block dispatches on up to eight groups of four rows");

template <bool Masked>
void add_block(float* sums, const float* column, std::size_t stride, const float* x, int n,
               int count, const double* terms = nullptr, float* sum = nullptr) {
  float unused = 0;
  float& running = sum != nullptr ? *sum : unused;
  switch ((count + 3) / 4) {
    case 1:
      return add_block_avx2<1, Masked>(sums, column, stride, x, n, count, terms, running);
    case 2:
      return add_block_avx2<2, Masked>(sums, column, stride, x, n, count, terms, running);
    case 3:
      return add_block_avx2<3, Masked>(sums, column, stride, x, n, count, terms, running);
    case 4:
      return add_block_avx2<4, Masked>(sums, column, stride, x, n, count, terms, running);
    case 5:
      return add_block_avx2<5, Masked>(sums, column, stride, x, n, count, terms, running);
    case 6:
      return add_block_avx2<6, Masked>(sums, column, stride, x, n, count, terms, running);
    case 7:
      return add_block_avx2<7, Masked>(sums, column, stride, x, n, count, terms, running);
    default:
      return add_block_avx2<8, Masked>(sums, column, stride, x, n, count, terms, running);
  }
}

// The same term by term, for processors without AVX2.
void add_block_plain(float* sums, const float* column, std::size_t stride, const float* x, int n,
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
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  parallel_each(0, blocks - 1, [&](int block) {
    const int first = block * kProductBlockRows + 1;
    const int count = std::min(kProductBlockRows, n - first + 1);
    const float* column = columns.row(0) + first;
    if (avx2 && count % 4 == 0)
      add_block<false>(y + first, column, stride, x, n, count);
    else if (avx2)
      add_block<true>(y + first, column, stride, x, n, count);
    else
      add_block_plain(y + first, column, stride, x, n, count);
  });
}

float multiply_by_columns_adding(const Matrix& columns, const float* x, float* y, int n,
                                 const double* terms, float sum) {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (n < 1 || n > kProductBlockRows || !avx2) {
    for (int i = 1; i <= n; ++i) sum = static_cast<float>(terms[i] + static_cast<double>(sum));
    multiply_by_columns(columns, x, y, n);
    return sum;
  }
  const auto stride = static_cast<std::size_t>(columns.row(1) - columns.row(0));
  const float* column = columns.row(0) + 1;
  if (n % 4 == 0)
    add_block<false>(y + 1, column, stride, x, n, n, terms, &sum);
  else
    add_block<true>(y + 1, column, stride, x, n, n, terms, &sum);
  return sum;
}

}  // namespace numeric
