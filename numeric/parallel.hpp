// Loops shared over the processors the program may use: each index runs once, in one thread, so
// every value a loop body stores comes out as the plain loop would store it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>

#include "numeric/failure.hpp"
#include "numeric/runtime.hpp"

namespace numeric {

// The threads a parallel loop uses, thread_count() (numeric/runtime.hpp): SIZEPCA_THREADS (a
// whole number from 1 up), else OMP_NUM_THREADS, else the processors in the program's affinity
// mask; 256 at the most. Fewer run when the system cannot start them all: the threads that did
// start take the work.
//
// The count the two settings give (either may be null), 0 when neither gives one; a
// SIZEPCA_THREADS that is not a whole number from 1 up is ignored with one line on stderr.
int thread_count_setting(const char* sizepca_threads, const char* omp_num_threads);

// How many pieces a text of `bytes` bytes is cut into for reading or writing it on the threads:
// four a thread, each at least `smallest_piece` bytes, and at least one.
std::size_t text_pieces(std::size_t bytes, std::size_t smallest_piece);

namespace parallel_detail {

// What the threads of one loop share: the lowest index whose body failed, with its exception.
class LoopState {
 public:
  // Whether a thread about to run index `i` should stop instead: a Break is pending, or a lower
  // index has already failed (a sequential loop would never have reached `i`).
  bool should_stop(std::int64_t i) const noexcept {
    return break_requested() || i > lowest_failure_.load(std::memory_order_relaxed);
  }
  void fail(std::int64_t i, std::exception_ptr error) noexcept;

  bool failed() const noexcept { return error_ != nullptr; }
  std::exception_ptr error() const noexcept { return error_; }

 private:
  std::atomic<std::int64_t> lowest_failure_{INT64_MAX};
  std::mutex mutex_;
  std::exception_ptr error_;
};

// Splits begin..end into pieces, runs them on up to `threads` threads and rethrows the failure
// of the lowest index, or takes a pending Break, once every thread has stopped. The calling
// thread starts alone; the sleeping workers are woken only when the loop has run long enough
// for them to pay (so small loops never wait on a wake-up), and only one loop at a time uses
// them (another thread's loop meanwhile runs on its own thread).
void run_pieces(std::int64_t begin, std::int64_t end, int threads, PieceRunner runner, void* body);

// The workers a loop asks for once it opens to them, `left` being the time its caller would
// still take alone: as many as give each about 0.2 ms of it (4 ms when every processor is
// busy, as a busy machine makes a thread wait for a scheduler slice), at most `threads` - 1.
int workers_for(std::chrono::nanoseconds left, int threads, bool processors_busy);

// Tests: from now on at most `count` more worker threads start, as when the system refuses
// threads (a process limit); a negative count lifts the limit.
void limit_thread_starts(int count) noexcept;

template <class Body>
void run_piece(void* body, std::int64_t first, std::int64_t last, LoopState& state) noexcept {
  auto& call = *static_cast<Body*>(body);
  for (std::int64_t i = first; i < last; ++i) {
    if (state.should_stop(i)) return;
    try {
      call(i);
    } catch (...) {
      state.fail(i, std::current_exception());
      return;
    }
  }
}

// Whether the caller is already inside a parallel loop (its body then runs plainly).
inline bool inside_parallel_loop() noexcept {
  return runtime::in_parallel_loop;
}

}  // namespace parallel_detail

// body(i) once for each i in begin..end-1. With one thread this is the plain loop. A Break is
// checked before every index, so it is taken as soon as the running bodies return. No exception
// leaves a worker thread: the exception of the lowest failing index is rethrown here after every
// thread has stopped, the one the plain loop would have met first.
template <class Body>
void parallel_for(std::int64_t begin, std::int64_t end, Body&& body) {
  if (end <= begin) return;
  const int threads = thread_count();
  if (threads == 1 || end - begin == 1 || parallel_detail::inside_parallel_loop()) {
    for (std::int64_t i = begin; i < end; ++i) {
      check_break();
      body(i);
    }
    return;
  }
  using Plain = std::remove_reference_t<Body>;
  parallel_detail::run_pieces(begin, end, threads, &parallel_detail::run_piece<Plain>,
                              const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace numeric
