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

namespace {

// Where block `block` starts: the blocks before it hold first - 1 rows of n values each.
struct Block {
  int first, count;
  std::size_t offset;
};

Block block_at(int block, int n) {
  const int first = block * kProductBlockRows + 1;
  return {first, std::min(kProductBlockRows, n - first + 1),
          static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(n)};
}

// Room for n x n values from the start of the storage.
void require_room(const Matrix& blocks, int n) {
  blocks.require_rows(n - 1);
  blocks.require_cols(n);
}

}  // namespace

void lay_out_by_blocks(const Matrix& a, Matrix& blocks, int n) {
  if (n <= 0) return;
  require_room(blocks, n);
  a.require_rows(n);
  a.require_cols(n);
  parallel_each(0, (n + kProductBlockRows - 1) / kProductBlockRows - 1, [&](int b) {
    const Block block = block_at(b, n);
    float* part = blocks.row(0) + block.offset;
    for (int r = 0; r < block.count; ++r) {
      const float* row = a.row(block.first + r);
      for (int j = 1; j <= n; ++j) part[static_cast<std::size_t>(j - 1) * block.count + r] = row[j];
    }
  });
}

void multiply_by_columns(const Matrix& blocks, const float* x, float* y, int n) {
  if (n <= 0) return;
  require_room(blocks, n);
  const int count_of_blocks = (n + kProductBlockRows - 1) / kProductBlockRows;
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  parallel_each(0, count_of_blocks - 1, [&](int b) {
    const Block block = block_at(b, n);
    // Column j of the block is at column + j * stride, j from 1.
    const std::size_t stride = static_cast<std::size_t>(block.count);
    const float* column = blocks.row(0) + block.offset - stride;
    if (avx2 && block.count % 4 == 0)
      add_block<false>(y + block.first, column, stride, x, n, block.count);
    else if (avx2)
      add_block<true>(y + block.first, column, stride, x, n, block.count);
    else
      add_block_plain(y + block.first, column, stride, x, n, block.count);
  });
}

float multiply_by_columns_adding(const Matrix& blocks, const float* x, float* y, int n,
                                 const double* terms, float sum) {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (n < 1 || n > kProductBlockRows || !avx2) {
    for (int i = 1; i <= n; ++i) sum = static_cast<float>(terms[i] + static_cast<double>(sum));
    multiply_by_columns(blocks, x, y, n);
    return sum;
  }
  require_room(blocks, n);
  // One block: its columns are n values apart from the start of the storage.
  const auto stride = static_cast<std::size_t>(n);
  const float* column = blocks.row(0) - stride;
  if (n % 4 == 0)
    add_block<false>(y + 1, column, stride, x, n, n, terms, &sum);
  else
    add_block<true>(y + 1, column, stride, x, n, n, terms, &sum);
  return sum;
}

}  // namespace numeric
