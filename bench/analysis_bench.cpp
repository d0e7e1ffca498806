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
void fill_synthetic_data(analysis::Run& run) {
  std::mt19937 random(20261231);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  const int rows = static_cast<int>(run.R);
  const int cols = static_cast<int>(run.C);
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
      run.data.at(i, j) = std::exp(value);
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
    analysis::Run run(analysis::SizeRemoval::projection);
    run.R = kRows;
    run.C = static_cast<float>(state.range(0));
    run.K = kComponents;
    analysis::size_storage(run);
    fill_synthetic_data(run);
    state.ResumeTiming();

    auto clock = std::chrono::steady_clock::now();
    auto lap = [&](const char* stage) {
      const auto now = std::chrono::steady_clock::now();
      state.counters[stage] = std::chrono::duration<double>(now - clock).count();
      clock = now;
    };
    analysis::take_logs(run);
    lap("logs_s");
    analysis::standardize(run);
    lap("standardize_s");
    analysis::form_correlations(run);
    lap("correlation_s");
    analysis::set_size_component(run);
    analysis::project_out_size(run);
    lap("projection_s");
    std::vector<analysis::RootNotes> notes;
    if (!analysis::iterate_roots(run, {}, notes)) {
      state.SkipWithError("a root did not converge");
      break;
    }
    lap("iter_s");
    analysis::complete_eigenvalues(run);
    analysis::form_loadings(run);
    lap("loadings_s");
    run.work.fill(0);
    analysis::compute_scores(run);
    lap("scores_s");
    // The size-free rebuild's cost does not depend on how many components were found.
    analysis::rebuild_without_size(run);
    analysis::back_transform(run, true);
    lap("size_free_s");
    benchmark::DoNotOptimize(run.data.at(1, 1));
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
