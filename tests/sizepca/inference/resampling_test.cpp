// Drawing replicates: the index mapping's range and balance, strata kept, streams fixed by the
// seed and the replicate number; and the percentile intervals drawn from replicates.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "sizepca/inference/intervals.hpp"
#include "sizepca/inference/resampling.hpp"

namespace {

using namespace sizepca::inference;

TEST(Resampling, DrawBelowStaysInRangeAndIsBalanced) {
  std::mt19937_64 engine = replicate_engine(1, 1);
  for (std::uint64_t count : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                              std::uint64_t{1} << 63, (std::uint64_t{1} << 63) + 1}) {
    for (int i = 0; i < 1000; ++i) ASSERT_LT(draw_below(engine, count), count) << count;
  }
  constexpr int kDraws = 60000;
  int seen[6] = {};
  for (int i = 0; i < kDraws; ++i) ++seen[draw_below(engine, 6)];
  for (int face = 0; face < 6; ++face) {
    EXPECT_NEAR(seen[face], kDraws / 6, kDraws / 6 * 0.05) << face;
  }
}

TEST(Resampling, RowsComeFromTheirOwnStratum) {
  // Strata of 1, 2, 3 and 14 specimens, interleaved.
  Strata strata;
  for (int i = 0; i < 20; ++i) strata.push_back(i == 0 ? 0 : i < 3 ? 1 : i % 5 == 0 ? 2 : 3);
  for (std::uint64_t replicate = 1; replicate <= 50; ++replicate) {
    const std::vector<int> rows = resample_rows(20, strata, 7, replicate);
    ASSERT_EQ(rows.size(), 20U);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(strata[rows[i]], strata[i]) << "row " << i << ", replicate " << replicate;
    }
    EXPECT_EQ(rows[0], 0);
  }
}

TEST(Resampling, StreamsFollowTheSeedAndTheReplicate) {
  const std::vector<int> first = resample_rows(100, {}, 1, 1);
  for (int row : first) {
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 100);
  }
  EXPECT_EQ(resample_rows(100, {}, 1, 1), first);
  EXPECT_NE(resample_rows(100, {}, 2, 1), first);
  EXPECT_NE(resample_rows(100, {}, 1, 2), first);
  // Seed and replicate do not stand in for each other.
  EXPECT_NE(resample_rows(100, {}, 2, 1), resample_rows(100, {}, 1, 2));
  // With replacement: 100 draws of 100 rows all different would be a broken mapping.
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NE(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

TEST(Intervals, QuantilesInterpolateBetweenOrderStatistics) {
  struct Case {
    std::vector<double> values;
    double level, lower, upper, se;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // h = (n - 1) p: for 1..5 at 0.5, p = 0.25 and 0.75 fall on 2 and 4.
      {{5, 1, 4, 2, 3}, 0.5, 2, 4, std::sqrt(2.5)},
      // For 1..10 at 0.9: h = 0.45 and 8.55.
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.9, 1.45, 9.55, std::sqrt(55.0 / 6)},
      // Replicates that gave no value are left out.
      {{nan, 2, nan, 4}, 0.5, 2.5, 3.5, std::sqrt(2.0)},
      {{3}, 0.95, 3, 3, 0},
  };
  for (const Case& c : cases) {
    const Interval interval = percentile_interval(c.values, c.level);
    ASSERT_FALSE(interval.empty);
    EXPECT_NEAR(interval.lower, c.lower, 1e-12);
    EXPECT_NEAR(interval.upper, c.upper, 1e-12);
    EXPECT_NEAR(interval.se, c.se, 1e-12);
  }
  EXPECT_TRUE(percentile_interval({nan, nan}, 0.95).empty);
}

// The quantiles come from the few order statistics they need, found without sorting all: the
// same bits as interpolating in the sorted values, also among ties and with zeros of both signs
// where they are read (the order the sort gives -0 and +0 then decides the sign).
TEST(Intervals, SelectionGivesTheSortedQuantiles) {
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  const auto spread = [&](std::size_t n) {
    std::vector<double> values(n);
    for (double& value : values) value = normal(random);
    return values;
  };
  const auto ties = [&](std::size_t n) {
    std::vector<double> values = spread(n);
    for (double& value : values) value = std::round(value * 2);
    return values;
  };
  const auto signed_zeros = [&](std::size_t n) {
    std::vector<double> values = ties(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (values[i] == 0) values[i] = i % 2 == 0 ? 0.0 : -0.0;
    }
    return values;
  };
  for (const std::size_t n : {1, 2, 3, 10, 40, 999, 1000}) {
    for (const auto& values : {spread(n), ties(n), signed_zeros(n)}) {
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      for (const double level : {0.5, 0.9, 0.95, 0.999}) {
        SCOPED_TRACE(testing::Message() << n << " values, level " << level);
        const Interval interval = percentile_interval(values, level);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(interval.lower),
                  std::bit_cast<std::uint64_t>(sorted_quantile(sorted, (1 - level) / 2)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(interval.upper),
                  std::bit_cast<std::uint64_t>(sorted_quantile(sorted, (1 + level) / 2)));
      }
    }
  }
}

}  // namespace
