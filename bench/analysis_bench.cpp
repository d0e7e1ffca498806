// The analysis stages on large synthetic data sets (32766 specimens, 200 or 1000 variables, 10
// components) at 1, 2 and all threads, each stage's time as a counter: from reading the data
// file (written once, as the large run's data file: seven significant digits, CR LF after each
// row) and its notes to writing the correlation and scores files, which go to the page cache as
// a run's do. read_GBps is the data file's bytes over the reading stage's time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/data_notes.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/iter.hpp"
#include "analysis/method.hpp"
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

// The data file of R x C values, written once per variable count.
std::filesystem::path data_file_name(int cols) {
  return std::filesystem::temp_directory_path() /
         ("sizepca-analysis-bench-" + std::to_string(getpid()) + "-" + std::to_string(cols) +
          ".dat");
}

std::filesystem::path data_file(int rows, int cols) {
  const auto path = data_file_name(cols);
  if (std::filesystem::exists(path)) return path;
  numeric::Matrix values(static_cast<float>(rows), static_cast<float>(cols));
  fill_synthetic_data(values, rows, cols);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  char field[32];
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) {
      const int n = std::snprintf(field, sizeof field, j < cols ? "%.7g " : "%.7g\r\n",
                                  static_cast<double>(values.at(i, j)));
      std::fwrite(field, 1, static_cast<std::size_t>(n), file);
    }
  }
  std::fclose(file);
  return path;
}

// The data file's values as the console programs read them, many rows at a time; nothing else
// is asked.
class FileValues final : public analysis::Dialogue {
 public:
  void route_output() override {}
  analysis::Channels channels() override { return analysis::report_only(); }
  std::string open_data_file() override { return {}; }
  float ask_rows() override { return 0; }
  float ask_cols() override { return 0; }
  void start_reading(std::uint64_t count) override {
    textio::expect_numbers(analysis::kDataFile, count);
  }
  std::size_t read_row(float* values, std::size_t count) override {
    return textio::read_numbers(analysis::kDataFile, values, count);
  }
  std::size_t read_rows(float* first, std::size_t stride, std::size_t count, std::size_t rows,
                        float floor, bool& low) override {
    return textio::read_number_rows(analysis::kDataFile, first, stride, count, rows, floor, low);
  }
  void raise_read_failure() override { textio::read_number(analysis::kDataFile); }
  void close_data_file() override { textio::close_file(analysis::kDataFile); }
  analysis::CorrelationOutput ask_correlation_output() override { return {}; }
  float ask_component_count(float cols) override { return cols; }
  std::optional<std::string> ask_scores_file() override { return {}; }
  bool keep_going() override { return true; }
  std::optional<analysis::SizeFreeChoice> ask_size_free(std::string_view) override { return {}; }
};

// state.range(0) variables on state.range(1) threads (0: all the program may use).
void BM_AnalysisStages(benchmark::State& state) {
  numeric::set_thread_count(static_cast<int>(state.range(1)));
  state.counters["threads"] = numeric::thread_count();
  textio::open_output(analysis::kReportFile, "/dev/null");
  const int cols = static_cast<int>(state.range(0));
  const std::filesystem::path data = data_file(static_cast<int>(kRows), cols);
  // A run writes each file once: every iteration saves under names of its own.
  int saves = 0;
  const analysis::Channels out = analysis::report_only();
  for (auto _ : state) {
    state.PauseTiming();
    const analysis::Dimensions dims =
        analysis::dimensions_of(kRows, static_cast<float>(state.range(0)));
    const analysis::ComponentCount k = analysis::component_count_of(kComponents, dims);
    analysis::Storage s = analysis::allocate_storage(dims, analysis::SizeRemoval::projection);
    state.ResumeTiming();

    auto clock = std::chrono::steady_clock::now();
    auto lap = [&](const char* stage) {
      const auto now = std::chrono::steady_clock::now();
      state.counters[stage] = std::chrono::duration<double>(now - clock).count();
      clock = now;
    };
    FileValues values;
    textio::open_input(analysis::kDataFile, data.string());
    analysis::read_values(out, s.data, dims, values);
    values.close_data_file();
    lap("read_s");
    state.counters["read_GBps"] =
        static_cast<double>(std::filesystem::file_size(data)) / state.counters["read_s"] / 1e9;
    analysis::show_data_notes(out, data.string(), dims);
    lap("notes_s");
    analysis::take_logs(s.data, dims);
    lap("logs_s");
    analysis::standardize(s.data, s.raw_mean, s.raw_sd, dims);
    lap("standardize_s");
    analysis::form_correlations(s.data, s.work, s.scratch, dims, numeric::thread_count());
    lap("correlation_s");
    const std::string correlation_file = data.string() + ".corr" + std::to_string(++saves);
    textio::open_output(analysis::kCorrelationFile, correlation_file);
    analysis::save_correlations(
        out, s.work, dims.cols,
        {correlation_file, textio::output_file(analysis::kCorrelationFile)});
    textio::close_file(analysis::kCorrelationFile);
    lap("save_correlations_s");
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
    const std::string scores_file = data.string() + ".scores" + std::to_string(saves);
    textio::open_output(analysis::kScoresFile, scores_file);
    analysis::save_scores(out, s.work, dims,
                          {scores_file, textio::output_file(analysis::kScoresFile)},
                          analysis::shapepc_method().scores);
    textio::close_file(analysis::kScoresFile);
    lap("save_scores_s");
    // The size-free rebuild's cost does not depend on how many components were found.
    analysis::rebuild_without_size(s.work, s.vectors, s.scratch, s.data, dims);
    analysis::back_transform(s.data, s.raw_mean, s.raw_sd, dims, true);
    lap("size_free_s");
    std::filesystem::remove(correlation_file);
    std::filesystem::remove(scores_file);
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const int cols : {200, 1000}) std::filesystem::remove(data_file_name(cols));
  return 0;
}
