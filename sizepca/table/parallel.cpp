// Running the pieces of one job on all cores.
#include "sizepca/table/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace sizepca {

// Threads draw the next index from one shared counter until it reaches the count, so a slow piece
// holds up only its own thread.
std::size_t worker_count() {
  return std::max(1u, std::thread::hardware_concurrency());
}

void for_each_piece(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  const std::size_t threads = std::min(worker_count(), count);
  // Declared last, so its threads are joined before next and run, which they use, are destroyed.
  std::vector<std::jthread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
}

}  // namespace sizepca
