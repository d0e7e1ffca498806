// The whole of `sizepca analyse --no-plot` on the largest table the programs take (32766
// specimens x 1000 variables, K = 10) side by side with the steps it stands for, run in
// sequence: `sizepca import`, `shapepc` on the imported file and `sizepca export scores`.
// Both are the installed programs run as a user runs them, in one run, so that their ratio
// compares like with like.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 32766;
constexpr int kColumns = 1000;
constexpr int kComponents = 10;

const fs::path& folder() {
  return bench::scratch_folder("sizepca-analyse-bench");
}

// The programs of the build: beside this benchmark.
fs::path program(const char* name) {
  return fs::read_symlink("/proc/self/exe").parent_path() / name;
}

// Runs `arguments` in `where` with standard input from `input` (or /dev/null) and standard
// output and error to /dev/null; a status other than 0 ends the benchmark with an error.
void run(const std::vector<std::string>& arguments, const fs::path& where,
         const fs::path& input = "/dev/null") {
  std::vector<std::string> strings = arguments;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (std::freopen(input.c_str(), "r", stdin) == nullptr ||
        std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr || ::chdir(where.c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " " + arguments[1] + " ended with status " +
                             std::to_string(status));
  }
}

// Measurements on the log scale: a size factor, ten shape factors of falling variance, each
// with its own pattern over the variables, and a little noise; with four decimals. The shape
// roots lie well apart, so that the iteration finds the first ten quickly.
fs::path table() {
  const fs::path file = folder() / "wide.csv";
  if (fs::exists(file)) return file;
  std::mt19937 random(3);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> means(kColumns);
  std::vector<std::vector<double>> patterns(kComponents, std::vector<double>(kColumns));
  for (int j = 0; j < kColumns; ++j)
    means[static_cast<std::size_t>(j)] = 2.0 + 0.5 * normal(random);
  for (auto& pattern : patterns) {
    for (double& weight : pattern) weight = normal(random);
  }
  std::string text;
  for (int j = 1; j <= kColumns; ++j) {
    text += j > 1 ? ",V" : "V";
    text += std::to_string(j);
  }
  text += '\n';
  char cell[32];
  std::vector<double> factors(kComponents);
  for (int i = 0; i < kRows; ++i) {
    const double size = 0.3 * normal(random);
    double spread = 0.2;
    for (double& factor : factors) {
      factor = spread * normal(random);
      spread *= 0.75;
    }
    for (int j = 0; j < kColumns; ++j) {
      double log_value = means[static_cast<std::size_t>(j)] + size + 0.002 * normal(random);
      for (int f = 0; f < kComponents; ++f) {
        log_value += factors[static_cast<std::size_t>(f)] *
                     patterns[static_cast<std::size_t>(f)][static_cast<std::size_t>(j)];
      }
      const int n =
          std::snprintf(cell, sizeof cell, "%s%.4f", j > 0 ? "," : "", std::exp(log_value));
      text.append(cell, static_cast<std::size_t>(n));
    }
    text += '\n';
  }
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// The dialogue's answers for K = 10: no help, the report, the data file and its counts, the
// correlation matrix not printed and saved, K, the scores saved, "C" at the six pauses of the
// results and the six of the scores.
fs::path answers() {
  const fs::path file = folder() / "wide.answers";
  std::ostringstream text;
  text << "C\nF\nwide.rep\nwide.dat\n"
       << kRows << "\n"
       << kColumns << "\nN\nY\nwide-correlations.txt\n"
       << kComponents << "\nY\nwide-scores.txt\n";
  for (int pause = 0; pause < 2 * (kComponents - 4); ++pause) text << "C\n";
  std::ofstream(file, std::ios::binary) << text.str();
  return file;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the command, then the sequence, in fresh folders; the time measured is
// the command's, and the counters give both and their ratio.
void AnalyseAgainstSequence(benchmark::State& state) {
  const fs::path csv = table();
  const fs::path typed = answers();
  const std::string sizepca = program("sizepca").string();
  const std::string shapepc = program("shapepc").string();
  double command = 0;
  double sequence = 0;
  for (auto _ : state) {
    const fs::path one = folder() / "command";
    const fs::path steps = folder() / "steps";
    fs::remove_all(one);
    fs::remove_all(steps);
    fs::create_directories(steps);

    auto start = std::chrono::steady_clock::now();
    run({sizepca, "analyse", "-K", std::to_string(kComponents), "--no-plot", "-o", one.string(),
         csv.string()},
        folder());
    const double command_seconds = seconds_since(start);

    start = std::chrono::steady_clock::now();
    run({sizepca, "import", "-o", "wide.dat", csv.string()}, steps);
    run({shapepc}, steps, typed);
    run({sizepca, "export", "scores", "--report", "wide.rep", "--scores", "wide-scores.txt",
         "--specimens", "wide.specimens.csv", "-o", "wide-scores.csv"},
        steps);
    const double sequence_seconds = seconds_since(start);

    state.SetIterationTime(command_seconds);
    command += command_seconds;
    sequence += sequence_seconds;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["command_s"] = command / n;
  state.counters["sequence_s"] = sequence / n;
  state.counters["ratio"] = command / sequence;
}
BENCHMARK(AnalyseAgainstSequence)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
