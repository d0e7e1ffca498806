// The analysis stages on large synthetic data sets (32766 specimens, 200 or 1000 variables, 10
// components) at 1, 2 and all threads, each stage's time as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"
#include "analysis/standardize.hpp"
#include "numeric/parallel.hpp"
#include "textio/files.hpp"

namespace {

constexpr float kRows = 32766;
constexpr float kComponents = 10;

// Measurements whose logs carry a size factor on every variable and ten shape factors of falling
// strength, each on the first variable and a block of ten others, so that the leading roots are
// well separated and their first elements are not small; the other variables carry noise only.
void fill_synthetic_data(numeric::Matrix& data, int rows, int cols) {
  std::mt19937 random(20261231);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  constexpr int kFactors = 10;
  constexpr int kBlock = 10;
  for (int i = 1; i <= rows; ++i) {
    const float size = 2.0f + 0.3f * normal(random);
    float score[kFactors];
    for (int f = 0; f < kFactors; ++f)
      score[f] = std::pow(0.7f, static_cast<float>(f)) * normal(random);
    for (int j = 1; j <= cols; ++j) {
      float value = size + 0.05f * normal(random);
      if (j == 1) {
        for (int f = 0; f < kFactors; ++f) value += 0.3f * score[f];
      } else if (j <= 1 + kFactors * kBlock) {
        value += 0.3f * score[(j - 2) / kBlock];
      }
      data.at(i, j) = std::exp(value);
    }
  }
}

// state.range(0) variables on state.range(1) threads (0: all the program may use).
void BM_AnalysisStages(benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(1)));
  state.counters["threads"] = numeric::thread_count();
  textio::open_output(analysis::kReportFile, "/dev/null");
  for (auto _ : state) {
    state.PauseTiming();
    const analysis::Dimensions dims =
        analysis::dimensions_of(kRows, static_cast<float>(state.range(0)));
    const analysis::ComponentCount k = analysis::component_count_of(kComponents, dims);
    analysis::Storage s = analysis::allocate_storage(dims, analysis::SizeRemoval::projection);
    fill_synthetic_data(s.data, dims.rows, dims.cols);
    state.ResumeTiming();

    auto clock = std::chrono::steady_clock::now();
    auto lap = [&](const char* stage) {
      const auto now = std::chrono::steady_clock::now();
      state.counters[stage] = std::chrono::duration<double>(now - clock).count();
      clock = now;
    };
    analysis::take_logs(s.data, dims);
    lap("logs_s");
    analysis::standardize(s.data, s.raw_mean, s.raw_sd, dims);
    lap("standardize_s");
    analysis::form_correlations(s.data, s.work, s.scratch, dims, numeric::thread_count());
    lap("correlation_s");
    analysis::set_size_component(s.work, s.vectors, s.eigenvalues, s.scratch, s.root_values, dims);
    analysis::project_out_size(s.work, s.projection, s.product, dims);
    lap("projection_s");
    std::vector<analysis::RootNotes> notes;
    if (!analysis::iterate_roots({s.work, s.vectors, s.eigenvalues, s.scratch, s.trial, s.image},
                                 {dims.cols, k.roots, false}, {}, notes)) {
      state.SkipWithError("a root did not converge");
      break;
    }
    lap("iter_s");
    analysis::complete_eigenvalues({s.eigenvalues, s.root_values, s.percent, s.cumulative}, dims,
                                   k);
    analysis::form_loadings(s.vectors, s.root_values, s.scratch, s.work, dims.cols);
    lap("loadings_s");
    s.work.fill(0);
    analysis::compute_scores(s.data, s.vectors, s.work, dims, analysis::SizeRemoval::projection);
    lap("scores_s");
    // The size-free rebuild's cost does not depend on how many components were found.
    analysis::rebuild_without_size(s.work, s.vectors, s.scratch, s.data, dims);
    analysis::back_transform(s.data, s.raw_mean, s.raw_sd, dims, true);
    lap("size_free_s");
    benchmark::DoNotOptimize(s.data.at(1, 1));
  }
  textio::close_all_files();
  numeric::set_thread_count(0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AnalysisStages)
    ->ArgsProduct({{200, 1000}, {1, 2, 0}})
    ->ArgNames({"cols", "threads"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
