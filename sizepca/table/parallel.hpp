// Running the pieces of one job on all cores.
#pragma once

#include <cstddef>
#include <functional>

namespace sizepca {

// Calls `work(i)` once for every i from 0 to `count` - 1, spread over up to one thread a core
// (the calling thread among them); returns when all are done. `work` must not throw.
void for_each_piece(std::size_t count, const std::function<void(std::size_t)>& work);

// The number of threads for_each_piece uses at most.
std::size_t worker_count();

}  // namespace sizepca
