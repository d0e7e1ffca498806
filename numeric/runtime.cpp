// The floor's process state, and the thread count read from it.
#include "numeric/runtime.hpp"

#include <sched.h>

#include <algorithm>
#include <cstdlib>

#include "numeric/parallel.hpp"

namespace numeric {

namespace runtime {
constinit Breaks breaks;
constinit Threads threads;
constinit WorkerPool pool;
constinit thread_local bool in_parallel_loop = false;
}  // namespace runtime

namespace {

constexpr int kMostThreads = 256;

int processors_available() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 1;
  return std::max(1, CPU_COUNT(&mask));
}

int environment_count() {
  std::call_once(runtime::threads.environment_read, [] {
    const int set =
        thread_count_setting(std::getenv("SIZEPCA_THREADS"), std::getenv("OMP_NUM_THREADS"));
    runtime::threads.from_environment = set > 0 ? set : processors_available();
  });
  return runtime::threads.from_environment;
}

}  // namespace

// A count far beyond any machine's processors is held to kMostThreads.
int thread_count() {
  const int chosen = runtime::threads.chosen.load(std::memory_order_relaxed);
  return std::min(chosen > 0 ? chosen : environment_count(), kMostThreads);
}

void set_thread_count(int count) {
  runtime::threads.chosen.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

}  // namespace numeric
