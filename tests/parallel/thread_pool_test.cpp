// The parallel loops' threads: small loops stay on the calling thread, long ones share the work,
// threads the system refuses leave the work to those that started, and two loops started at once
// from different threads both complete.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "numeric/parallel.hpp"

namespace {

class ThreadPool : public ::testing::Test {
 protected:
  void TearDown() override {
    numeric::set_thread_count(0);
    numeric::parallel_detail::limit_thread_starts(-1);
  }
};

// The threads that ran a loop's indices.
class ThreadsSeen {
 public:
  void note() {
    const std::lock_guard lock(mutex_);
    ids_.insert(std::this_thread::get_id());
  }
  std::size_t count() const { return ids_.size(); }
  bool only(std::thread::id id) const { return ids_.size() == 1 && *ids_.begin() == id; }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> ids_;
};

// Work of about a microsecond that the optimiser cannot drop.
double busy(std::int64_t i) {
  double x = static_cast<double>(i);
  for (int k = 0; k < 200; ++k) x = x * 0.999 + 1.0;
  return x;
}

TEST_F(ThreadPool, ASmallLoopRunsOnTheCallingThread) {
  numeric::set_thread_count(7);
  for (int repeat = 0; repeat < 50; ++repeat) {
    ThreadsSeen seen;
    std::vector<int> runs(40);
    numeric::parallel_for(0, 40, [&](std::int64_t i) {
      seen.note();
      ++runs[i];
    });
    EXPECT_TRUE(seen.only(std::this_thread::get_id())) << "repeat " << repeat;
    for (const int run : runs) ASSERT_EQ(run, 1);
  }
}

TEST_F(ThreadPool, ALongLoopSharesTheWork) {
  numeric::set_thread_count(4);
  ThreadsSeen seen;
  std::vector<double> values(200000);
  numeric::parallel_for(0, 200000, [&](std::int64_t i) {
    if (i % 1000 == 0) seen.note();
    values[i] = busy(i);
  });
  EXPECT_GT(seen.count(), 1u);
  for (std::int64_t i = 0; i < 200000; i += 997) ASSERT_EQ(values[i], busy(i)) << i;
}

// A refused thread is not an error: the loop runs on the threads that did start, the calling
// one at least, and gives what the plain loop gives.
TEST_F(ThreadPool, RefusedThreadsLeaveTheWorkToTheOthers) {
  for (const int starts : {0, 1}) {
    numeric::parallel_detail::limit_thread_starts(starts);
    numeric::set_thread_count(64);
    std::vector<std::atomic<int>> runs(100000);
    numeric::parallel_for(0, 100000, [&](std::int64_t i) {
      busy(i);
      ++runs[i];
    });
    for (const auto& run : runs) ASSERT_EQ(run.load(), 1) << "starts " << starts;
  }
}

TEST_F(ThreadPool, LoopsStartedAtOnceFromTwoThreadsBothComplete) {
  numeric::set_thread_count(4);
  std::vector<std::atomic<int>> first(50000), second(50000);
  const auto fill = [](std::vector<std::atomic<int>>& runs) {
    for (int repeat = 0; repeat < 20; ++repeat) {
      numeric::parallel_for(0, static_cast<std::int64_t>(runs.size()), [&](std::int64_t i) {
        busy(i);
        ++runs[i];
      });
    }
  };
  std::thread other([&] { fill(second); });
  fill(first);
  other.join();
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].load(), 20) << i;
    ASSERT_EQ(second[i].load(), 20) << i;
  }
}

TEST(TextPieces, FourAThreadNeverBelowTheSmallestPieceAndAtLeastOne) {
  numeric::set_thread_count(3);
  EXPECT_EQ(numeric::text_pieces(1'000'000, 1000), 12u);
  EXPECT_EQ(numeric::text_pieces(5'000, 1000), 5u);
  EXPECT_EQ(numeric::text_pieces(10, 1000), 1u);
  EXPECT_EQ(numeric::text_pieces(0, 1000), 1u);
  numeric::set_thread_count(0);
}

}  // namespace
