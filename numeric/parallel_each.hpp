// The analysis loops' form of numeric::parallel_for: body(i) for every i from first to last.
#pragma once

#include <cstdint>

#include "numeric/parallel.hpp"

namespace numeric {

// body(i) once for each i = first..last, shared over the threads. Each index is one thread's
// work from start to end, so whatever body(i) stores comes out as in the plain loop; a failure
// comes out of the loop as the one the plain loop meets first, provided that the plain loop's
// failures come in index order (each body(i) fails only in its own index's steps).
template <class Body>
void parallel_each(int first, int last, Body&& body) {
  numeric::parallel_for(first, std::int64_t{last} + 1,
                        [&body](std::int64_t i) { body(static_cast<int>(i)); });
}

}  // namespace numeric
