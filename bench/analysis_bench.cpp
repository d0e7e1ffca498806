// The analysis stages on a large synthetic data set: 32766 specimens, 200 variables, 10 components.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/iter.hpp"
#include "analysis/results_report.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "textio/files.hpp"

namespace {

constexpr float kRows = 32766;
constexpr float kCols = 200;
constexpr float kComponents = 10;

// Log measurements: a size factor on every variable, and ten shape factors of falling strength,
// each on the first variable and a block of ten others, so that the leading roots are well
// separated and their first elements are not small; the remaining variables carry noise only.
void fill_synthetic_logs(analysis::Run& run) {
  std::mt19937 random(20261231);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  const int rows = static_cast<int>(kRows);
  const int cols = static_cast<int>(kCols);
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
      run.data.at(i, j) = value;
    }
  }
}

void BM_AnalysisStages(benchmark::State& state) {
  textio::open_output(analysis::kReportFile, "/dev/null");
  for (auto _ : state) {
    state.PauseTiming();
    analysis::Run run(analysis::SizeRemoval::projection);
    run.R = kRows;
    run.C = kCols;
    run.K = kComponents;
    analysis::size_storage(run);
    fill_synthetic_logs(run);
    state.ResumeTiming();

    // Each stage's share of the time, as counters beside the total.
    auto clock = std::chrono::steady_clock::now();
    auto lap = [&](const char* stage) {
      const auto now = std::chrono::steady_clock::now();
      state.counters[stage] = std::chrono::duration<double>(now - clock).count();
      clock = now;
    };
    analysis::standardize(run);
    lap("standardize_s");
    analysis::form_correlations(run);
    lap("correlation_s");
    analysis::set_size_component(run);
    analysis::project_out_size(run);
    lap("projection_s");
    if (!analysis::iterate_roots(run)) {
      state.SkipWithError("a root did not converge");
      break;
    }
    lap("iter_s");
    analysis::complete_eigenvalues(run);
    analysis::form_loadings(run);
    run.work.fill(0);
    analysis::compute_scores(run);
    lap("scores_s");
    benchmark::DoNotOptimize(run.work.at(1, 1));
  }
  textio::close_all_files();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AnalysisStages)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
