// The reading of the thread count's settings and the worker side of the parallel loops: a small
// pool of std::threads that sleep between loops, its state held in the runtime.
#include "numeric/parallel.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "numeric/runtime.hpp"
#include "numeric/signals_held.hpp"

namespace numeric {

namespace {

// A whole number from 1 up, and nothing else.
int whole_count(std::string_view text) {
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size() || count < 1) return 0;
  return count;
}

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

std::size_t text_pieces(std::size_t bytes, std::size_t smallest_piece) {
  const auto wanted = static_cast<std::size_t>(thread_count()) * 4;
  return std::max<std::size_t>(1,
                               std::min(wanted, bytes / std::max<std::size_t>(1, smallest_piece)));
}

namespace parallel_detail {

void LoopState::fail(std::int64_t i, std::exception_ptr error) noexcept {
  const std::lock_guard lock(mutex_);
  if (i >= lowest_failure_.load(std::memory_order_relaxed)) return;
  lowest_failure_.store(i, std::memory_order_relaxed);
  error_ = std::move(error);
}

namespace {

// A loop takes the workers only once it has run this long on its calling thread: below it, the
// wake-up would cost more than the work it shares.
constexpr auto kWakeAfter = std::chrono::microseconds(100);
// A worker that has helped with a loop spins this long for the next one before it sleeps: loops
// that follow one another closely (the iteration's products, a few microseconds apart) then
// share their work at once instead of paying a wake-up each. While workers spin, a loop opens to
// them after kWakeSpinningAfter on its caller.
constexpr auto kSpinAfterLoop = std::chrono::microseconds(100);
constexpr auto kWakeSpinningAfter = std::chrono::microseconds(5);
// The share of a loop that pays for starting one more thread.
constexpr auto kWorkPerNewThread = std::chrono::microseconds(200);
// The same when every processor is busy: a thread started or woken then waits for one, up to a
// scheduler slice (3 ms on Linux), and the loop's caller waits for it in turn.
constexpr auto kWorkPerThreadWhenBusy = std::chrono::microseconds(4000);

// Whether the system's runnable threads (this one among them) are at least as many as its
// processors: the fourth field of /proc/loadavg, "R/T", holds R as of now. Read once for each
// loop that opens to sleeping workers, which has run at least kWakeAfter by then.
bool processors_all_busy() {
  const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr) return false;
  const char* start = slash;
  while (start > text && start[-1] != ' ') --start;
  int runnable = 0;
  if (std::from_chars(start, slash, runnable).ec != std::errc{}) return false;
  return runnable >= ::sysconf(_SC_NPROCESSORS_ONLN);
}

using runtime::SharedLoop;
using runtime::WorkerPool;

// Takes pieces of the open loop until none is left or the loop should stop.
void take_pieces(SharedLoop& loop) {
  for (;;) {
    const std::int64_t piece = loop.next_piece.fetch_add(1, std::memory_order_relaxed);
    if (piece >= loop.pieces) return;
    // Piece p holds the indices from p * count / pieces on: sizes differ by one at most.
    const std::int64_t first = loop.begin + piece * loop.count / loop.pieces;
    const std::int64_t last = loop.begin + (piece + 1) * loop.count / loop.pieces;
    if (loop.state->should_stop(first)) return;
    loop.runner(loop.body, first, last, *loop.state);
  }
}

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Waits for the generation to move on from `seen`: spinning until `spin_until`, then asleep.
void await_change(SharedLoop& loop, std::uint64_t seen,
                  std::chrono::steady_clock::time_point spin_until) {
  if (std::chrono::steady_clock::now() < spin_until) {
    loop.spinning.fetch_add(1, std::memory_order_relaxed);
    while (loop.generation.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < spin_until) {
      for (int i = 0; i < 16; ++i) pause_briefly();
    }
    loop.spinning.fetch_sub(1, std::memory_order_relaxed);
  }
  loop.generation.wait(seen, std::memory_order_acquire);
}

// A worker sleeps until a loop opens, helps with it if asked, spins a moment for the next one
// and sleeps again; it lives as long as the process.
void work(int index) {
  runtime::in_parallel_loop = true;
  SharedLoop& loop = runtime::pool.loop;
  std::uint64_t seen = 0;
  std::chrono::steady_clock::time_point spin_until{};
  for (;;) {
    await_change(loop, seen, spin_until);
    seen = loop.generation.load(std::memory_order_acquire);
    if (seen % 2 == 0) continue;
    loop.active.fetch_add(1, std::memory_order_acq_rel);
    // Still the loop that woke this worker, and one it is asked to help with.
    if (loop.generation.load(std::memory_order_acquire) == seen && index < loop.workers) {
      take_pieces(loop);
      if (loop.spin_after) spin_until = std::chrono::steady_clock::now() + kSpinAfterLoop;
    }
    if (loop.active.fetch_sub(1, std::memory_order_acq_rel) == 1) loop.active.notify_all();
  }
}

// Of the workers already started, at most `most`.
int started_workers(const WorkerPool& pool, int most) {
  return std::min(most, pool.started);
}

// Starts workers up to `wanted`; returns how many there are. A thread the system refuses leaves
// the work to those that started. Called with the pool taken.
int start_workers(WorkerPool& pool, int wanted) {
  while (pool.started < wanted && !pool.refused) {
    const int left = pool.starts_left.load(std::memory_order_relaxed);
    if (left == 0) break;
    if (left > 0) pool.starts_left.store(left - 1, std::memory_order_relaxed);
    try {
      const int index = pool.started;
      const SignalsHeldFromNewThreads held;
      std::thread worker([index] { work(index); });
      worker.detach();
      ++pool.started;
    } catch (const std::system_error&) {
      pool.refused = true;
    }
  }
  return std::min(wanted, pool.started);
}

// The loop on the caller and up to `threads` - 1 workers; false when another thread's loop holds
// the workers, and the caller should run its loop alone.
bool run_on_pool(std::int64_t begin, std::int64_t end, int threads, PieceRunner runner, void* body,
                 LoopState& state) {
  WorkerPool& pool = runtime::pool;
  std::unique_lock lock(pool.taken, std::try_to_lock);
  if (!lock.owns_lock()) return false;

  SharedLoop& loop = pool.loop;
  const std::int64_t count = end - begin;
  loop.runner = runner;
  loop.body = body;
  loop.begin = begin;
  loop.count = count;
  loop.pieces = std::min(count, kPiecesPerThread * threads);
  loop.workers = 0;
  loop.next_piece.store(0, std::memory_order_relaxed);
  loop.state = &state;

  // Until the loop proves long, the caller takes its pieces in batches of 1, 2, 4, ...
  // consecutive pieces (one stretch of indices each), reading the clock after each batch; the
  // workers are started, as many as the system gives, only when a loop first needs them.
  const auto started = std::chrono::steady_clock::now();
  const auto wake_after =
      loop.spinning.load(std::memory_order_relaxed) > 0 ? kWakeSpinningAfter : kWakeAfter;
  std::int64_t batch = 1;
  bool opened = false;
  for (;;) {
    const std::int64_t piece = loop.next_piece.fetch_add(batch, std::memory_order_relaxed);
    if (piece >= loop.pieces) break;
    const std::int64_t after = std::min(loop.pieces, piece + batch);
    // Piece p holds the indices from p * count / pieces on: sizes differ by one at most.
    const std::int64_t first = begin + piece * count / loop.pieces;
    const std::int64_t last = begin + after * count / loop.pieces;
    if (state.should_stop(first)) break;
    runner(body, first, last, state);
    if (opened) continue;
    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (elapsed < wake_after) {
      batch *= 2;
      continue;
    }
    opened = true;
    batch = 1;
    // The workers already started are all woken (a wake-up is cheap); new ones are started only
    // as far as the work left, judged by the caller's pace so far, gives each of them
    // kWorkPerNewThread: starting a thread costs more than a small loop's share. On a machine
    // with every processor busy, the workers already started are woken only as far as the same
    // rule with kWorkPerThreadWhenBusy gives them work.
    const auto left = elapsed * (loop.pieces - after) / after;
    // Workers still spinning found the processors free a moment ago, at their last loop.
    const int spinning = loop.spinning.load(std::memory_order_relaxed);
    const bool busy = spinning == 0 && processors_all_busy();
    const int wanted = workers_for(left, threads, busy);
    loop.workers =
        start_workers(pool, busy ? wanted : std::max(wanted, started_workers(pool, threads - 1)));
    if (loop.workers == 0) continue;
    loop.spin_after = !busy;
    loop.generation.fetch_add(1, std::memory_order_release);  // odd: open
    loop.generation.notify_all();
  }
  if (loop.workers > 0) {
    loop.generation.fetch_add(1, std::memory_order_release);  // even: closed
    // Wait for the workers still inside a piece.
    for (int inside = loop.active.load(std::memory_order_acquire); inside != 0;
         inside = loop.active.load(std::memory_order_acquire)) {
      loop.active.wait(inside, std::memory_order_acquire);
    }
  }
  return true;
}

}  // namespace

int workers_for(std::chrono::nanoseconds left, int threads, bool processors_busy) {
  const auto share = processors_busy ? kWorkPerThreadWhenBusy : kWorkPerNewThread;
  return static_cast<int>(std::min<std::int64_t>(threads - 1, left / share));
}

void limit_thread_starts(int count) noexcept {
  runtime::pool.starts_left.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

void run_pieces(std::int64_t begin, std::int64_t end, int threads, PieceRunner runner, void* body) {
  LoopState state;
  runtime::in_parallel_loop = true;
  struct LeaveLoop {
    ~LeaveLoop() { runtime::in_parallel_loop = false; }
  } leave;
  if (!run_on_pool(begin, end, threads, runner, body, state)) runner(body, begin, end, state);
  if (state.failed()) std::rethrow_exception(state.error());
  check_break();
}

}  // namespace parallel_detail

}  // namespace numeric
