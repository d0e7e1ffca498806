// The small runs a user makes on the example tables, each at the default thread count and at
// SIZEPCA_THREADS=1 in alternation: the programs on their answer files in examples/ and every
// sizepca command on the same tables. Each case reports the medians of both and the median of
// the paired ratios (default / one thread), first on the machine as it is and then beside a load
// of one busy process per processor, which the benchmark starts and stops itself. The load
// average is printed beside the figures: on a shared machine they mean little without it.
//
//   small_runs_bench [--pairs=N] [--benchmark_filter=quiet|loaded|crabs...]
#include <benchmark/benchmark.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

int pairs = 30;

const fs::path& folder() {
  static const fs::path& path = []() -> const fs::path& {
    const fs::path& made = bench::scratch_folder("sizepca-small-runs");
    fs::create_directories(made / "out");
    return made;
  }();
  return path;
}

// The answer files name their inputs from out/ as ../NAME.dat, as in examples/.
fs::path out() {
  return folder() / "out";
}

// The programs of the build: beside this benchmark.
fs::path program(const std::string& name) {
  return fs::read_symlink("/proc/self/exe").parent_path() / name;
}

// One command as a user types it in out/, with its answers (or nothing) on standard input.
struct Case {
  std::string name;
  std::vector<std::string> arguments;  // the program's name first
  std::string answers = {};            // a file of examples/, or empty
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the command in out/ with output to /dev/null and returns its wall time. The child takes
// the thread count from nothing but SIZEPCA_THREADS=1 when `one_thread` is set, else from the
// processors it may use, as a user's run does. A status other than 0 ends the benchmark.
double run(const Case& c, bool one_thread) {
  std::vector<std::string> strings = c.arguments;
  strings[0] = program(strings[0]).string();
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string input = c.answers.empty() ? "/dev/null" : (folder() / c.answers).string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::unsetenv("OMP_NUM_THREADS");
    if (one_thread) {
      ::setenv("SIZEPCA_THREADS", "1", 1);
    } else {
      ::unsetenv("SIZEPCA_THREADS");
    }
    if (std::freopen(input.c_str(), "r", stdin) == nullptr ||
        std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr || ::chdir(out().c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(c.name + ": " + c.arguments[0] + " ended with status " +
                             std::to_string(status));
  }
  return seconds;
}

// One busy process per processor, at the default priority; each dies with the benchmark, even
// when the benchmark is killed.
class BusyLoad {
 public:
  BusyLoad() = default;
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;
  ~BusyLoad() { stop(); }

  void start() {
    if (!busy_.empty()) return;
    const pid_t parent = ::getpid();
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < processors; ++i) {
      const pid_t child = ::fork();
      if (child < 0) throw std::runtime_error("fork failed");
      if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(0);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      busy_.push_back(child);
    }
    // Let the scheduler spread them before the first run is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  void stop() {
    for (const pid_t child : busy_) ::kill(child, SIGKILL);
    for (const pid_t child : busy_) ::waitpid(child, nullptr, 0);
    busy_.clear();
  }

 private:
  std::vector<pid_t> busy_;
};

BusyLoad& load() {
  static BusyLoad the_load;
  return the_load;
}

// The one-minute load average.
double load_average() {
  double one_minute = 0;
  std::ifstream("/proc/loadavg") >> one_minute;
  return one_minute;
}

std::string uptime() {
  std::string text;
  if (FILE* pipe = ::popen("uptime", "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    ::pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration is one pair, the order within it alternating so that neither side always runs
// on the caches the other warmed; one unmeasured run of each comes first. The time given to the
// framework is the default run's.
void PairedRuns(benchmark::State& state, const Case& c, bool loaded) {
  if (loaded) {
    load().start();
  } else {
    load().stop();
  }
  std::vector<double> threaded;
  std::vector<double> single;
  std::vector<double> ratios;
  try {
    run(c, false);
    run(c, true);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  for (auto _ : state) {
    const bool single_first = threaded.size() % 2 == 1;
    double first = 0;
    double second = 0;
    try {
      first = run(c, single_first);
      second = run(c, !single_first);
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      break;
    }
    const double default_seconds = single_first ? second : first;
    const double single_seconds = single_first ? first : second;
    threaded.push_back(default_seconds);
    single.push_back(single_seconds);
    ratios.push_back(default_seconds / single_seconds);
    state.SetIterationTime(default_seconds);
  }
  if (ratios.empty()) return;
  state.counters["default_ms"] = median(threaded) * 1e3;
  state.counters["one_ms"] = median(single) * 1e3;
  state.counters["ratio"] = median(ratios);
  state.counters["load"] = load_average();
}

// The example folder copied, with what the commands read made by the runs a user makes first:
// the analyses' reports and scores and the imports' sidecars.
void prepare() {
  for (const auto& entry : fs::directory_iterator(fs::path(SIZEPCA_SOURCE_DIR) / "examples")) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), folder() / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
  const std::vector<Case> steps = {
      {"", {"shapepc"}, "crabs-shapepc.answers"},
      {"", {"gencomp"}, "crabs-gencomp.answers"},
      {"", {"shapepc"}, "iris-shapepc.answers"},
      {"", {"shapepc"}, "apes-shapepc.answers"},
      {"",
       {"sizepca", "import", "--group", "sp,sex", "--columns", "4-8", "-o", "crabs.dat",
        "../crabs.csv"}},
      {"", {"sizepca", "import", "--group", "Species", "-o", "iris.dat", "../iris.csv"}},
      {"", {"sizepca", "import", "--group", "species,sex", "-o", "apes.dat", "../apes.csv"}},
  };
  for (const Case& step : steps) run(step, true);
}

struct Table {
  std::string name;  // crabs: ../crabs.csv, crabs-shapepc.rep, crabs.specimens.csv
  std::vector<std::string> import_options;
  std::string scores;
  std::string compare_by;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* name : {"crabs", "iris", "apes", "rats"}) {
    all.push_back(
        {std::string("shapepc/") + name, {"shapepc"}, std::string(name) + "-shapepc.answers"});
  }
  for (const char* name : {"crabs", "iris", "apes"}) {
    all.push_back(
        {std::string("gencomp/") + name, {"gencomp"}, std::string(name) + "-gencomp.answers"});
  }
  all.push_back({"vuzedi/crabs", {"vuzedi"}, "crabs-vuzedi.answers"});
  all.push_back({"scorecut/crabs", {"scorecut"}, "crabs-scorecut.answers"});
  all.push_back({"matentry/trees", {"matentry"}, "trees-matentry.answers"});

  const std::vector<Table> tables = {
      {"crabs", {"--group", "sp,sex", "--columns", "4-8"}, "crabs-scores.txt", "group"},
      {"iris", {"--group", "Species"}, "iris-scores.txt", "group"},
      {"apes", {"--group", "species,sex"}, "apes-scores.txt", "species"},
  };
  for (const Table& t : tables) {
    const std::string csv = "../" + t.name + ".csv";
    const std::string report = t.name + "-shapepc.rep";
    const std::string specimens = t.name + ".specimens.csv";
    Case import{"import/" + t.name, {"sizepca", "import"}, ""};
    import.arguments.insert(import.arguments.end(), t.import_options.begin(),
                            t.import_options.end());
    import.arguments.insert(import.arguments.end(), {"-o", "imported-" + t.name + ".dat", csv});
    all.push_back(import);
    all.push_back({"export/" + t.name,
                   {"sizepca", "export", "scores", "--report", report, "--scores", t.scores,
                    "--specimens", specimens, "-o", t.name + "-scores.csv"}});
    all.push_back({"plot/" + t.name,
                   {"sizepca", "plot", "--report", report, "--scores", t.scores, "--specimens",
                    specimens, "-o", t.name + ".html"}});
    for (const bool page : {true, false}) {
      Case analyse{"analyse/" + t.name + (page ? "" : "/no-plot"), {"sizepca", "analyse"}, ""};
      analyse.arguments.insert(analyse.arguments.end(), t.import_options.begin(),
                               t.import_options.end());
      if (!page) analyse.arguments.push_back("--no-plot");
      analyse.arguments.insert(analyse.arguments.end(),
                               {"-o", "analysed-" + t.name + (page ? "" : "-no-plot"), csv});
      all.push_back(analyse);
    }
    all.push_back({"bootstrap/" + t.name,
                   {"sizepca", "bootstrap", "--report", report, "-B", "100", "--specimens",
                    specimens, "--strata", "group", "-o", t.name + "-bootstrap.csv"}});
    all.push_back({"compare/" + t.name,
                   {"sizepca", "compare", "--report", report, "--specimens", specimens, "--by",
                    t.compare_by, "-o", t.name + "-compare.csv"}});
  }
  return all;
}

// --pairs=N, taken out of the arguments before the framework reads them.
void take_own_options(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      pairs = std::max(1, std::atoi(argv[i] + 8));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  take_own_options(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int status = 0;
  try {
    prepare();
    static const std::vector<Case> all = cases();
    for (const bool loaded : {false, true}) {
      for (const Case& c : all) {
        benchmark::RegisterBenchmark(
            (c.name + (loaded ? "/loaded" : "/quiet")).c_str(),
            [&c, loaded](benchmark::State& state) { PairedRuns(state, c, loaded); })
            ->Iterations(pairs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
    benchmark::AddCustomContext("uptime before", uptime());
    benchmark::RunSpecifiedBenchmarks();
    load().stop();
    std::cout << "uptime after: " << uptime() << '\n';
  } catch (const std::exception& error) {
    load().stop();
    std::cerr << "small_runs_bench: " << error.what() << '\n';
    status = 1;
  }
  benchmark::Shutdown();
  return status;
}
