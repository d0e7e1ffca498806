// The correlation sums: the kernel alone on one thread, on a tile's widened values held in the
// core's cache, and the whole correlation stage on 32766 x 1000 z-scores at 1, 2 and all threads.
// Both count terms (one multiply-add of a product into a sum each): GFLOPs is two a term.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "analysis/correlation.hpp"
#include "analysis/run.hpp"
#include "numeric/kernels.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"

namespace {

void count_terms(benchmark::State& state, double terms_per_iteration) {
  const double terms = terms_per_iteration * static_cast<double>(state.iterations());
  state.counters["Gterms_per_s"] = benchmark::Counter(terms / 1e9, benchmark::Counter::kIsRate);
  state.counters["GFLOPs"] = benchmark::Counter(2 * terms / 1e9, benchmark::Counter::kIsRate);
}

// A tile of state.range(0) variables j by state.range(1) variables k over a run of 64
// observations, laid out as the correlation stage lays them out.
void BM_ProductTileKernel(benchmark::State& state) {
  const int j_count = static_cast<int>(state.range(0)), k_count = static_cast<int>(state.range(1));
  constexpr int kRows = 64;
  const int stride = j_count + k_count + 4;
  std::mt19937 random(3);
  std::normal_distribution<float> normal;
  std::vector<double> values(static_cast<std::size_t>(kRows) * stride);
  for (double& v : values) v = normal(random);
  std::vector<float> sums(static_cast<std::size_t>(j_count) * k_count, 0.0f);
  for (auto _ : state) {
    numeric::add_product_tile(sums.data(), values.data(), j_count, values.data() + j_count, k_count,
                              kRows, stride);
    benchmark::DoNotOptimize(sums.data());
    benchmark::ClobberMemory();
  }
  count_terms(state, double(j_count) * k_count * kRows);
}
BENCHMARK(BM_ProductTileKernel)->Args({48, 48})->Args({96, 96})->Args({120, 120})->Args({4, 8});

// form_correlations on state.range(0) threads (0: all the program may use).
void BM_CorrelationStage(benchmark::State& state) {
  constexpr int kRows = 32766, kCols = 1000;
  numeric::set_thread_count(static_cast<int>(state.range(0)));
  state.counters["threads"] = numeric::thread_count();
  const analysis::Dimensions dims = analysis::dimensions_of(kRows, kCols);
  numeric::Matrix z(kRows, kCols), correlations(kCols, kCols), products(kCols, kCols);
  std::mt19937 random(5);
  std::normal_distribution<float> normal;
  for (int i = 1; i <= kRows; ++i)
    for (int j = 1; j <= kCols; ++j) z.at(i, j) = normal(random);
  for (auto _ : state) {
    analysis::form_correlations(z, correlations, products, dims, numeric::thread_count());
    benchmark::DoNotOptimize(correlations.at(1, 2));
  }
  numeric::set_thread_count(0);
  count_terms(state, double(kRows) * kCols * (kCols - 1) / 2);
}
BENCHMARK(BM_CorrelationStage)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
