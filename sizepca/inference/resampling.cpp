// Drawing the specimens of a bootstrap replicate.
#include "sizepca/inference/resampling.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sizepca::inference {

// Draws the row numbers of a replicate and copies those rows out of the data. resample_rows makes
// a new engine from the seed and the replicate's number on each call, so a replicate comes out the
// same whatever the order or thread in which replicates are run. Its indices come from draw_below,
// and pick_rows turns them into a matrix.
std::mt19937_64 replicate_engine(std::uint64_t seed, std::uint64_t replicate) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(replicate),
                         static_cast<std::uint32_t>(replicate >> 32)};
  return std::mt19937_64(sequence);
}

// A count of zero is not allowed, as it is a divisor here.
std::uint64_t draw_below(std::mt19937_64& engine, std::uint64_t count) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Outputs from `limit` on would favour the smallest remainders; kMax - kMax % count + 1 would
  // overflow when count divides 2^64, so the count of rejected outputs is taken as 2^64 % count.
  const std::uint64_t rejected = (kMax % count + 1) % count;
  // For count = 6, 2^64 leaves 4, so the top 4 outputs are redrawn and the rest divide evenly by
  // 6. For count = 8 nothing is rejected.
  const std::uint64_t limit = kMax - rejected;  // outputs above it are drawn again
  std::uint64_t output = engine();
  while (output > limit) output = engine();
  return output % count;
}

std::vector<int> resample_rows(int rows, const Strata& strata, std::uint64_t seed,
                               std::uint64_t replicate) {
  std::mt19937_64 engine = replicate_engine(seed, replicate);
  std::vector<int> picked(static_cast<std::size_t>(rows));
  if (strata.empty()) {
    for (int& row : picked)
      row = static_cast<int>(draw_below(engine, static_cast<std::uint64_t>(rows)));
    return picked;
  }
  // Strata are numbered from 0, so the largest number plus one gives the lists needed; a number no
  // row uses just leaves an empty list.
  const int count = *std::max_element(strata.begin(), strata.end()) + 1;
  std::vector<std::vector<int>> members(static_cast<std::size_t>(count));
  for (int i = 0; i < rows; ++i) members[static_cast<std::size_t>(strata[i])].push_back(i);
  for (int i = 0; i < rows; ++i) {
    // Row i is itself in this pool, so it is never empty. With strata {0, 1, 0}, rows 0 and 2 draw
    // from {0, 2} and row 1 can only draw itself.
    const std::vector<int>& pool = members[static_cast<std::size_t>(strata[i])];
    picked[static_cast<std::size_t>(i)] = pool[draw_below(engine, pool.size())];
  }
  return picked;
}

std::vector<float> pick_rows(const std::vector<float>& values, int columns,
                             const std::vector<int>& picked) {
  const auto width = static_cast<std::size_t>(columns);
  std::vector<float> out(picked.size() * width);
  for (std::size_t r = 0; r < picked.size(); ++r) {
    std::memcpy(out.data() + r * width, values.data() + static_cast<std::size_t>(picked[r]) * width,
                width * sizeof(float));
  }
  return out;
}

}  // namespace sizepca::inference
