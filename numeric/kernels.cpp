// The inner loop of the matrix products, compiled for the vector units the processor has.
#include "numeric/kernels.hpp"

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

}  // namespace numeric
