// The thread count from the environment and the worker side of the parallel loops (OpenMP).
#include "numeric/parallel.hpp"

#include <omp.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace numeric {

namespace {

std::atomic<int> chosen_count{0};

// A whole number from 1 up, and nothing else.
int whole_count(std::string_view text) {
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size() || count < 1) return 0;
  return count;
}

int processors_available() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 1;
  return std::max(1, CPU_COUNT(&mask));
}

int environment_count() {
  static const int count = [] {
    const int set =
        thread_count_setting(std::getenv("SIZEPCA_THREADS"), std::getenv("OMP_NUM_THREADS"));
    return set > 0 ? set : processors_available();
  }();
  return count;
}

// Ctrl+C, SIGTERM and SIGHUP go to the main thread, whose waiting reads they must interrupt;
// a worker blocks them once, when it first runs a piece.
void keep_signals_from_worker() {
  thread_local bool blocked = false;
  if (blocked) return;
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaddset(&signals, signal_number);
  }
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  blocked = true;
}

constexpr int kMostThreads = 256;

// Pieces enough for a balanced load when the indices differ in cost.
constexpr std::int64_t kPiecesPerThread = 32;

}  // namespace

int thread_count_setting(const char* sizepca_threads, const char* omp_num_threads) {
  if (sizepca_threads != nullptr) {
    if (const int count = whole_count(sizepca_threads); count > 0) return count;
    std::fprintf(stderr,
                 "SIZEPCA_THREADS=%s ignored: the thread count is a whole number from 1 up\n",
                 sizepca_threads);
  }
  // OpenMP allows a list ("8,2") for nested levels; its first entry is the loops' count.
  if (omp_num_threads != nullptr) {
    const std::string_view text(omp_num_threads);
    return whole_count(text.substr(0, text.find(',')));
  }
  return 0;
}

// A count far beyond any machine's processors is held to kMostThreads: the threads' runtime ends
// the process, files unwritten, when it cannot start the threads asked for.
int thread_count() {
  const int chosen = chosen_count.load(std::memory_order_relaxed);
  return std::min(chosen > 0 ? chosen : environment_count(), kMostThreads);
}

void set_thread_count(int count) {
  chosen_count.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

namespace parallel_detail {

void LoopState::fail(std::int64_t i, std::exception_ptr error) noexcept {
  const std::lock_guard lock(mutex_);
  if (i >= lowest_failure_.load(std::memory_order_relaxed)) return;
  lowest_failure_.store(i, std::memory_order_relaxed);
  error_ = std::move(error);
}

bool inside_parallel_loop() noexcept {
  return omp_in_parallel() != 0;
}

void run_pieces(std::int64_t begin, std::int64_t end, int threads, PieceRunner runner, void* body) {
  const std::int64_t count = end - begin;
  const std::int64_t pieces = std::min(count, kPiecesPerThread * threads);
  LoopState state;
  std::atomic<std::int64_t> next_piece{0};
#pragma omp parallel num_threads(threads)
  {
    if (omp_get_thread_num() != 0) keep_signals_from_worker();
    for (;;) {
      const std::int64_t piece = next_piece.fetch_add(1, std::memory_order_relaxed);
      if (piece >= pieces) break;
      // Piece p holds the indices from p * count / pieces on: sizes differ by one at most.
      const std::int64_t first = begin + piece * count / pieces;
      const std::int64_t last = begin + (piece + 1) * count / pieces;
      if (state.should_stop(first)) break;
      runner(body, first, last, state);
    }
  }
  if (state.failed()) std::rethrow_exception(state.error());
  check_break();
}

}  // namespace parallel_detail

}  // namespace numeric
