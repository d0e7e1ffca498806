// Loops about the sizes where the calling thread gives way to the workers (0.1 ms on the caller)
// and where one more thread is started (about 0.2 ms of work left for it): every index runs once
// and stores what the plain loop stores, byte for byte, and the failure carried out is the
// lowest index's, however many threads the system lets start, also just after a long loop while
// the workers spin; and the start rule at its edges.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/parallel.hpp"

namespace {

using std::chrono::microseconds;

// Each index holds its thread this long, so that a loop's length on the caller is known.
constexpr auto kIndexTime = microseconds(4);

// The value index i stores: a chain of single-precision steps, so that a value computed from the
// wrong index or half done shows in its bytes.
float value_of(std::int64_t i) {
  float x = static_cast<float>(i) * 0.37f + 1.0f;
  for (int k = 0; k < 8; ++k) x = x * 1.0009765625f + 0.3f / x;
  return x;
}

void hold_for(microseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
  }
}

// The loop's length on one thread: below the switch, at it, and past it far enough for one, a
// few and all further threads to be started.
const std::vector<microseconds> kLoopTimes = {
    microseconds(40),  microseconds(96),  microseconds(100), microseconds(104), microseconds(160),
    microseconds(300), microseconds(500), microseconds(900), microseconds(3000)};

struct Filled {
  std::vector<float> values;
  std::vector<int> runs;
};

Filled fill(std::int64_t count) {
  Filled out{std::vector<float>(static_cast<std::size_t>(count)),
             std::vector<int>(static_cast<std::size_t>(count))};
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
  numeric::parallel_for(0, count, [&](std::int64_t i) {
    hold_for(kIndexTime);
    out.values[static_cast<std::size_t>(i)] = value_of(i);
    ++runs[static_cast<std::size_t>(i)];
  });
  for (std::size_t i = 0; i < runs.size(); ++i) out.runs[i] = runs[i].load();
  return out;
}

// Every index of the shared loop ran once, and it stored the plain loop's bytes.
bool ran_as_the_plain_loop(const Filled& shared, const Filled& plain) {
  return shared.runs == std::vector<int>(plain.values.size(), 1) &&
         shared.values.size() == plain.values.size() &&
         std::memcmp(shared.values.data(), plain.values.data(),
                     plain.values.size() * sizeof(float)) == 0;
}

class LoopSwitch : public ::testing::Test {
 protected:
  void TearDown() override {
    numeric::set_thread_count(0);
    numeric::parallel_detail::limit_thread_starts(-1);
  }
};

// The workers a process has started stay, so the limits run from none to no limit.
TEST_F(LoopSwitch, SameBytesAsThePlainLoopForAnyThreadsStarted) {
  for (const int starts : {0, 1, 3, -1}) {
    numeric::parallel_detail::limit_thread_starts(starts);
    for (const int threads : {2, 7, 15}) {
      for (const microseconds time : kLoopTimes) {
        const std::int64_t count = time / kIndexTime;
        numeric::set_thread_count(1);
        const Filled plain = fill(count);
        numeric::set_thread_count(threads);
        const Filled shared = fill(count);
        const std::string where = "starts " + std::to_string(starts) + ", threads " +
                                  std::to_string(threads) + ", " + std::to_string(count) +
                                  " indices";
        ASSERT_TRUE(ran_as_the_plain_loop(shared, plain)) << where;
      }
    }
  }
}

// Right after a long loop the workers spin a moment, and a loop opens to them sooner (after
// 5 us on the caller): loops about that switch, each just after a long one, still run every
// index once and store the plain loop's bytes.
TEST_F(LoopSwitch, SameBytesJustAfterALongLoop) {
  const std::vector<microseconds> times = {microseconds(4),  microseconds(8),  microseconds(12),
                                           microseconds(20), microseconds(40), microseconds(96)};
  for (const int threads : {2, 7, 15}) {
    for (const microseconds time : times) {
      const std::int64_t count = time / kIndexTime;
      numeric::set_thread_count(1);
      const Filled plain = fill(count);
      numeric::set_thread_count(threads);
      fill(microseconds(3000) / kIndexTime);
      const Filled shared = fill(count);
      const std::string where =
          "threads " + std::to_string(threads) + ", " + std::to_string(count) + " indices";
      ASSERT_TRUE(ran_as_the_plain_loop(shared, plain)) << where;
    }
  }
}

// Two indices fail, both well past the switch; the lower one's exception comes out, and every
// index before it has run.
TEST_F(LoopSwitch, TheLowestFailurePastTheSwitchIsCarriedOut) {
  for (const int starts : {0, 2, -1}) {
    numeric::parallel_detail::limit_thread_starts(starts);
    numeric::set_thread_count(7);
    for (const microseconds time : {microseconds(300), microseconds(3000)}) {
      const std::int64_t count = time / kIndexTime;
      const std::int64_t lower = count * 2 / 3;
      const std::int64_t higher = count - 2;
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      const std::string where =
          "starts " + std::to_string(starts) + ", " + std::to_string(count) + " indices";
      try {
        numeric::parallel_for(0, count, [&](std::int64_t i) {
          hold_for(kIndexTime);
          ++runs[static_cast<std::size_t>(i)];
          if (i == lower || i == higher) throw std::runtime_error(std::to_string(i));
        });
        ADD_FAILURE() << where << ": no exception";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), std::to_string(lower)) << where;
      }
      for (std::int64_t i = 0; i <= lower; ++i) {
        ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << where << ", index " << i;
      }
    }
  }
}

// The start rule at its edges: one more thread for each whole 0.2 ms of work left (4 ms when
// every processor is busy), never more than the loop's threads beside the caller.
TEST(WorkersFor, OneForEachShareOfTheWorkLeft) {
  struct Case {
    microseconds left;
    int threads;
    bool busy;
    int workers;
  };
  const Case cases[] = {
      {microseconds(0), 15, false, 0},       {microseconds(199), 15, false, 0},
      {microseconds(200), 15, false, 1},     {microseconds(399), 15, false, 1},
      {microseconds(400), 15, false, 2},     {microseconds(2800), 15, false, 14},
      {microseconds(100000), 15, false, 14}, {microseconds(100000), 2, false, 1},
      {microseconds(5000), 1, false, 0},     {microseconds(3999), 15, true, 0},
      {microseconds(4000), 15, true, 1},     {microseconds(12000), 15, true, 3},
      {microseconds(100000), 7, true, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numeric::parallel_detail::workers_for(c.left, c.threads, c.busy), c.workers)
        << c.left.count() << " us left, " << c.threads << " threads"
        << (c.busy ? ", every processor busy" : "");
  }
}

}  // namespace
