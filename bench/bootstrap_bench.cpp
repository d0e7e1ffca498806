// sizepca bootstrap's replicates in-process: 1000 replicates of the apes (167 x 28, K = 10) and
// of the crabs (200 x 5, K = 5), on 1, 2 and all threads. The machine's load average comes before
// the figures (the library's context) and after them: on a shared machine they mean little above
// a load of about 3.
// (bench/compare_bootstrap_with_r.py sets the whole command beside the same resampling in R.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "numeric/parallel.hpp"
#include "sizepca/inference/bootstrap_run.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "sizepca/table/report/value_file.hpp"

namespace {

using namespace sizepca::inference;

RunInputs example(const char* file, int rows, int columns, int components) {
  RunInputs inputs;
  inputs.report.rows = rows;
  inputs.report.columns = columns;
  inputs.report.components = components;
  inputs.report.data_file = file;
  inputs.data_file = std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / file;
  inputs.values = sizepca::read_value_file(inputs.data_file, static_cast<std::size_t>(rows),
                                           static_cast<std::size_t>(columns), "data");
  inputs.variables = sizepca::default_variable_names(static_cast<std::size_t>(columns));
  return inputs;
}

void bootstrap(benchmark::State& state, const RunInputs& inputs) {
  const int threads = static_cast<int>(state.range(0));
  numeric::set_thread_count(threads == 0 ? numeric::thread_count() : threads);
  BootstrapSettings settings;
  settings.replicates = 1000;
  settings.progress = false;
  for (auto _ : state) {
    const BootstrapResult result = run_bootstrap(inputs, settings);
    benchmark::DoNotOptimize(result.rows.data());
  }
  state.counters["replicates/s"] = benchmark::Counter(
      1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  numeric::set_thread_count(0);
}

void Apes(benchmark::State& state) {
  static const RunInputs inputs = example("apes.dat", 167, 28, 10);
  bootstrap(state, inputs);
}

void Crabs(benchmark::State& state) {
  static const RunInputs inputs = example("crabs.dat", 200, 5, 5);
  bootstrap(state, inputs);
}

// 0 stands for all the threads the program may use.
BENCHMARK(Apes)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Crabs)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::string load_average() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("load average after: %s\n", load_average().c_str());
  benchmark::Shutdown();
  return 0;
}
