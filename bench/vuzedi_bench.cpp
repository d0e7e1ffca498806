// VUZEDI's sums of cross products for two sets of 1000 eigenvectors of 1000 variables, on 1, 2
// and all threads (the argument; 0 means all): 10^9 terms, each a multiply and an add.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numeric/parallel.hpp"
#include "vuzedi/cross_products.hpp"

namespace {

// Both matrices are square here, 1000 by 1000, and one pass forms kVectors * kVectors sums of
// kVariables terms each, so doubling kVectors makes four times the work and doubling kVariables
// twice.
constexpr int kVectors = 1000;
constexpr int kVariables = 1000;

// The same seed gives the same matrix on every run. With a deviation of 0.03 the squares of a row
// add up to about 1000 * 0.0009 = 0.9, close to the unit length of an eigenvector.
numeric::Matrix random_matrix(unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, 0.03f);
  numeric::Matrix matrix(kVectors, kVariables);
  // at() is given subscripts from 1, up to and including the last.
  for (int i = 1; i <= kVectors; ++i) {
    for (int j = 1; j <= kVariables; ++j) matrix.at(i, j) = value(random);
  }
  return matrix;
}

void BM_CrossProducts(benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(0)));
  state.counters["threads"] = numeric::thread_count();
  const numeric::Matrix first = random_matrix(1);
  const numeric::Matrix second = random_matrix(2);
  std::vector<float> sums;
  for (auto _ : state) {
    // This step is inside the timed loop, so its time lowers the rate although its work is not
    // among the terms counted below.
    const std::vector<float> by_variable = vuzedi::variables_by_row(second, kVectors, kVariables);
    vuzedi::form_cross_products(first, by_variable, 1, kVectors, kVectors, kVariables, sums);
    benchmark::DoNotOptimize(sums.data());
  }
  const double terms = static_cast<double>(kVectors) * kVectors * kVariables;
  state.counters["GFLOP/s"] = benchmark::Counter(
      2 * terms * static_cast<double>(state.iterations()) / 1e9, benchmark::Counter::kIsRate);
  numeric::set_thread_count(0);
}
BENCHMARK(BM_CrossProducts)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
