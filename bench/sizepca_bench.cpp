// sizepca import, export and plot run as a user runs them, on tables of the size a large study
// gives, beside the machine's own limits for the same bytes measured in the same run: `cat` of
// the table (reading it from the page cache) and `dd ... conv=fsync` (copying it to a file on
// the same disk, synced, as the import's data file is). Each iteration runs the peers and the
// command one after the other; the counters give medians of the paired runs, the peak resident
// memory of the command against the size of its input, and the load average before and after.
//
// The files go to SIZEPCA_BENCH_DIR when it is set (a tmpfs such as /dev/shm takes the disk
// out of the figures), else to the temporary folder. With SIZEPCA_BENCH_BASELINE naming another
// sizepca program (an older build), the import runs with it too in each iteration, for a ratio
// of the two measured side by side.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// The largest number of specimens the programs take; with 1142 measurements in seven
// significant digits the table is 333 MB.
constexpr int kRows = 32766;
constexpr int kColumns = 1142;
// The run whose scores export and plot take: all of its 300 components, a 134 MB scores file.
constexpr int kRunColumns = 300;

const fs::path& folder() {
  return bench::scratch_folder("sizepca-bench");
}

// The programs of the build: beside this benchmark.
std::string program(const char* name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

double load_average() {
  double load = 0;
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

struct Timed {
  double seconds = 0;
  double peak_mb = 0;  // the process's peak resident memory
};

// Runs `arguments` in the benchmark's folder with standard output to `output` and standard
// error to /dev/null; a status other than 0 ends the benchmark with an error.
Timed run(const std::vector<std::string>& arguments, const char* output = "/dev/null") {
  std::vector<std::string> strings = arguments;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (std::freopen("/dev/null", "r", stdin) == nullptr ||
        std::freopen(output, "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr || ::chdir(folder().c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " ended with status " + std::to_string(status));
  }
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Measurements as a study writes them: a header, a label column, then lengths of several
// magnitudes in seven significant digits; log-normal, with a size factor over each specimen.
fs::path table(int columns) {
  const fs::path file = folder() / ("table-" + std::to_string(columns) + ".csv");
  if (fs::exists(file)) return file;
  std::mt19937_64 random(20261231);
  std::normal_distribution<double> normal(0, 1);
  std::vector<double> means(static_cast<std::size_t>(columns));
  for (double& mean : means) mean = 2.0 + 0.8 * normal(random);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + file.string());
  std::string text = "specimen";
  for (int j = 1; j <= columns; ++j) text.append(",V").append(std::to_string(j));
  text += '\n';
  char cell[40];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(cell, sizeof cell, "S%05d", i + 1);
    text += cell;
    const double size = 0.3 * normal(random);
    for (const double mean : means) {
      const int n =
          std::snprintf(cell, sizeof cell, ",%.7g", std::exp(mean + size + 0.05 * normal(random)));
      text.append(cell, static_cast<std::size_t>(n));
    }
    text += '\n';
    if (text.size() > (1 << 20)) {
      std::fwrite(text.data(), 1, text.size(), out);
      text.clear();
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return file;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double megabytes(const fs::path& file) {
  return static_cast<double>(fs::file_size(file)) / 1e6;
}

// `sizepca import TABLE` of the 333 MB table, beside `cat TABLE` and a synced `dd` of it.
void Import(benchmark::State& state) {
  const fs::path csv = table(kColumns);
  const double size = megabytes(csv);
  const std::string sizepca = program("sizepca");
  const double load_before = load_average();
  const char* baseline = std::getenv("SIZEPCA_BENCH_BASELINE");
  std::vector<double> seconds, cat_seconds, dd_seconds, peaks, baseline_seconds, baseline_peaks;
  for (auto _ : state) {
    cat_seconds.push_back(run({"/bin/cat", csv.string()}).seconds);
    dd_seconds.push_back(
        run({"/bin/dd", "if=" + csv.string(), "of=copy.csv", "bs=1M", "conv=fsync"}).seconds);
    if (baseline != nullptr) {
      const Timed before = run({baseline, "import", "-o", "table.dat", csv.string()});
      baseline_seconds.push_back(before.seconds);
      baseline_peaks.push_back(before.peak_mb);
    }
    const Timed import = run({sizepca, "import", "-o", "table.dat", csv.string()});
    state.SetIterationTime(import.seconds);
    seconds.push_back(import.seconds);
    peaks.push_back(import.peak_mb);
  }
  if (baseline != nullptr) {
    state.counters["baseline_MB_per_s"] = size / median(baseline_seconds);
    state.counters["baseline_peak_per_table"] = median(baseline_peaks) / size;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
      ratios.push_back(seconds[i] / baseline_seconds[i]);
    }
    state.counters["time_per_baseline"] = median(ratios);
  }
  state.counters["table_MB"] = size;
  state.counters["import_MB_per_s"] = size / median(seconds);
  state.counters["cat_MB_per_s"] = size / median(cat_seconds);
  state.counters["dd_sync_MB_per_s"] = size / median(dd_seconds);
  state.counters["peak_MB"] = median(peaks);
  state.counters["peak_per_table"] = median(peaks) / size;
  state.counters["load_before"] = load_before;
  state.counters["load_after"] = load_average();
}
BENCHMARK(Import)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The report and scores of a run of all 300 components of a 32766 x 300 table, made once.
struct RunFiles {
  fs::path report = folder() / "run" / "table-300.rep";
  fs::path scores = folder() / "run" / "table-300-scores.txt";
  fs::path specimens = folder() / "run" / "table-300.specimens.csv";
  fs::path variables = folder() / "run" / "table-300.variables.csv";
};

const RunFiles& run_files() {
  static const RunFiles files = [] {
    const fs::path csv = table(kRunColumns);
    run({program("sizepca"), "analyse", "-K", std::to_string(kRunColumns), "--no-plot", "-o",
         (folder() / "run").string(), csv.string()});
    return RunFiles{};
  }();
  return files;
}

// One command on the run's scores: its rate in MB of the scores file a second, its peak memory
// against that file, beside `cat` of the scores file.
void on_scores(benchmark::State& state, const std::vector<std::string>& command) {
  const fs::path scores = run_files().scores;
  const double size = megabytes(scores);
  const double load_before = load_average();
  std::vector<double> seconds, cat_seconds, peaks;
  for (auto _ : state) {
    cat_seconds.push_back(run({"/bin/cat", scores.string()}).seconds);
    const Timed timed = run(command);
    state.SetIterationTime(timed.seconds);
    seconds.push_back(timed.seconds);
    peaks.push_back(timed.peak_mb);
  }
  state.counters["scores_MB"] = size;
  state.counters["MB_per_s"] = size / median(seconds);
  state.counters["cat_MB_per_s"] = size / median(cat_seconds);
  state.counters["peak_MB"] = median(peaks);
  state.counters["peak_per_scores"] = median(peaks) / size;
  state.counters["load_before"] = load_before;
  state.counters["load_after"] = load_average();
}

void ExportScores(benchmark::State& state) {
  const RunFiles& files = run_files();
  on_scores(state,
            {program("sizepca"), "export", "scores", "--report", files.report.string(), "--scores",
             files.scores.string(), "--specimens", files.specimens.string(), "-o", "scores.csv"});
}
BENCHMARK(ExportScores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void Plot(benchmark::State& state) {
  const RunFiles& files = run_files();
  on_scores(state, {program("sizepca"), "plot", "--report", files.report.string(), "--scores",
                    files.scores.string(), "--specimens", files.specimens.string(), "--variables",
                    files.variables.string(), "-o", "page.html"});
}
BENCHMARK(Plot)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
