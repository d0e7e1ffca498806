// The two double-precision ways iter finds roots when its single-precision iteration fails, at
// C = 1000: the continuation in double (a fixed number of iterations) and the roots found at once
// on the directions left after ten roots, at 1, 2 and all threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "analysis/iter_direct.hpp"
#include "analysis/iter_refine.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"

namespace {

constexpr int kCols = 1000;

// diag(1, r, r, ...) with r = 0.98 from (1, 1, ...): the change measure is 999 r^n (1 - r), so
// the continuation converges after about 1290 iterations, each one product of 10^6 terms.
void BM_ContinuationInDouble(benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(0)));
  numeric::Matrix a(kCols, kCols);
  a.at(1, 1) = 1;
  for (int i = 2; i <= kCols; ++i) a.at(i, i) = 0.98f;
  std::vector<float> x(kCols + 1, 1.0f);
  long iterations = 0;
  for (auto _ : state) {
    const analysis::RefinedRoot root = analysis::refine_root(a, x.data(), kCols);
    iterations = root.iterations;
    benchmark::DoNotOptimize(root.eigenvalue);
  }
  state.counters["iterations"] = static_cast<double>(iterations);
  numeric::set_thread_count(0);
}
BENCHMARK(BM_ContinuationInDouble)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// A random symmetric matrix, ten unit vectors taken as the earlier roots: the 990 roots left.
void BM_RootsFoundDirectly(benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(0)));
  std::mt19937 random(7);
  std::normal_distribution<float> normal;
  numeric::Matrix a(kCols, kCols);
  for (int i = 1; i <= kCols; ++i) {
    for (int j = 1; j <= i; ++j) a.at(i, j) = a.at(j, i) = normal(random) / kCols;
  }
  analysis::RootBasis earlier;
  for (int l = 1; l <= 10; ++l) {
    analysis::DoubleVector e(kCols + 1);
    e[static_cast<std::size_t>(l)] = 1;
    earlier.push_back(e);
  }
  for (auto _ : state) {
    const analysis::DirectRoots roots =
        analysis::find_roots_directly(a, earlier, kCols - 10, kCols);
    benchmark::DoNotOptimize(roots.eigenvalues.data());
  }
  numeric::set_thread_count(0);
}
BENCHMARK(BM_RootsFoundDirectly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
