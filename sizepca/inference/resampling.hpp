// Drawing the specimens of a bootstrap replicate: with replacement, within strata when asked,
// from a generator whose output is the same on every platform and build.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace sizepca::inference {

// The generator of replicate `replicate` (numbered from 1) of a resampling seeded with `seed`.
// Seeded through std::seed_seq, whose mixing the standard fixes, from the four 32-bit halves of
// the two numbers, so that neighbouring seeds and replicates give unrelated streams.
std::mt19937_64 replicate_engine(std::uint64_t seed, std::uint64_t replicate);

// A whole number from 0 to count - 1, each equally likely: the engine's 64-bit outputs are
// drawn until one falls below the largest multiple of `count`, and its remainder is taken.
// (std::uniform_int_distribution would do, but its mapping is left to each library.)
std::uint64_t draw_below(std::mt19937_64& engine, std::uint64_t count);

// The specimens' strata: stratum[i] is the number (from 0) of specimen i's stratum. An empty
// vector stands for one stratum of all specimens.
using Strata = std::vector<int>;

// The rows (0-based) of one replicate of `rows` specimens: row i of the replicate is drawn from
// the members of row i's stratum, so that every stratum keeps its size and place. Members are
// drawn in row order, one draw each.
std::vector<int> resample_rows(int rows, const Strata& strata, std::uint64_t seed,
                               std::uint64_t replicate);

// The values of the rows `picked` of an R x C matrix held row after row.
std::vector<float> pick_rows(const std::vector<float>& values, int columns,
                             const std::vector<int>& picked);

}  // namespace sizepca::inference
