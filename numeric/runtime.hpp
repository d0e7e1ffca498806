// The process state of the floor: the breaks and the ending, the thread count, and the workers
// of the parallel loops. With textio/runtime.hpp, which holds the console-and-file layer's, this
// is all the mutable state the suite keeps outside the values it passes; no other file defines
// a mutable variable of its own.
//
// Everything here is constant-initialized (nothing runs before main to set it up) and trivially
// destructible (nothing is torn down after it: a worker thread asleep at the program's end, or a
// signal handler, never meets a destroyed object). What a signal handler touches is a lock-free
// atomic, read and written with relaxed order: a handler only records, the program acts on it at
// its next step.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace numeric {

namespace parallel_detail {
class LoopState;
// Runs the indices first..last-1 of a loop body (numeric/parallel.hpp makes one per body type).
using PieceRunner = void (*)(void* body, std::int64_t first, std::int64_t last,
                             LoopState& state) noexcept;
}  // namespace parallel_detail

// The thread count every parallel loop and every piece rule reads: set_thread_count()'s, when
// one is set, else the environment's (numeric/parallel.hpp says how it is chosen).
int thread_count();
// Overrides the count from the environment (tests and benchmarks); 0 or less returns to it.
void set_thread_count(int count);

namespace runtime {

// Ctrl+C and the end of a run (numeric/failure.cpp keeps the rules).
struct Breaks {
  // A break asked for and not yet taken: set by the SIGINT, SIGTERM and SIGHUP handlers
  // (request_break), cleared on the main thread when the break is taken or the ending begins;
  // read by every thread at its next step.
  std::atomic<bool> requested{false};
  // The program's frame has started (run_program, once, before the dialogue): a fatal error
  // from then on begins the ending.
  std::atomic<bool> framed{false};
  // The ending has begun (a fatal error inside the frame, or a break taken): a request from a
  // signal handler is ignored from then on. Set once, never cleared.
  std::atomic<bool> ending{false};
  // BreakHolds in force, on any thread: while above 0 no break shows as requested.
  std::atomic<int> holds{0};
};
inline constexpr bool kSignalSafe =
    std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free;
static_assert(kSignalSafe, "a signal handler may touch lock-free atomics only");

// How many threads the loops use (numeric/runtime.cpp reads it).
struct Threads {
  // set_thread_count()'s count, 0 for none: written by tests and benchmarks between loops.
  std::atomic<int> chosen{0};
  // The environment's count, read once by the first thread_count() on any thread.
  std::once_flag environment_read;
  int from_environment = 0;
};

// The one loop the workers share at a time. Its fields are written by the loop's caller while
// `generation` is even (closed) and no worker is inside (`active` is 0); an odd generation opens
// the loop to the workers, whose `index` is below `workers`.
struct SharedLoop {
  std::atomic<std::uint64_t> generation{0};
  std::atomic<int> active{0};
  parallel_detail::PieceRunner runner = nullptr;
  void* body = nullptr;
  std::int64_t begin = 0;
  std::int64_t count = 0;
  std::int64_t pieces = 0;
  int workers = 0;
  std::atomic<std::int64_t> next_piece{0};
  parallel_detail::LoopState* state = nullptr;
  // Whether the workers that helped may spin a moment for the next loop (not when every
  // processor is busy), and how many are spinning now: a loop opens to them sooner.
  bool spin_after = false;
  std::atomic<int> spinning{0};
};

// The workers of the parallel loops (numeric/parallel.cpp runs them). They are started by the
// first loop long enough to need them, from whichever thread runs it, and sleep between loops
// until the process ends.
struct WorkerPool {
  // Held by the thread whose loop has the workers; another thread's loop meanwhile runs alone.
  std::mutex taken;
  // Workers started so far, numbered from 0, and whether the system has refused one (then no
  // more are tried): both written under `taken`.
  int started = 0;
  bool refused = false;
  // Tests: how many more workers may start, as when the system refuses threads; negative for
  // no limit (limit_thread_starts).
  std::atomic<int> starts_left{-1};
  SharedLoop loop;
};

extern constinit Breaks breaks;
extern constinit Threads threads;
extern constinit WorkerPool pool;
// Whether this thread is inside a parallel loop: set for the whole life of a worker, and for a
// loop's caller while it runs the loop, so that a loop started inside another runs plainly.
extern constinit thread_local bool in_parallel_loop;

static_assert(std::is_trivially_destructible_v<Breaks> &&
                  std::is_trivially_destructible_v<Threads> &&
                  std::is_trivially_destructible_v<WorkerPool>,
              "the floor's state outlives the program's end: worker threads still sleep on it");

}  // namespace runtime

}  // namespace numeric
