// parallel_for: every index once, the lowest failure carried out, a Break taken, the thread
// count from the environment.
#include "numeric/parallel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs each test with a given count and restores the environment's count afterwards.
class ParallelFor : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override {
    // A Break request outlives the loop that saw it made: in the test where a fatal error wins
    // over the Break, the request may still be pending at the end. Clearing it here keeps it from
    // stopping the first loop of the next test.
    numeric::set_thread_count(0);
    numeric::clear_break();
  }
};

TEST_P(ParallelFor, RunsEveryIndexOnce) {
  // The counts run from an empty range through ranges shorter than the largest thread count, 7, to
  // 65537, which 7 does not divide evenly (remainder 3).
  for (const std::int64_t count : {0, 1, 2, 3, 7, 31, 224, 1001, 65537}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count) + 10);
    // The range starts at 10 and the vector has 10 extra slots, so a loop that ignored its lower
    // bound would mark slots 0 to 9, which must stay 0. The counters are atomic so that an index
    // run twice by two threads shows as 2 instead of being lost in a race.
    numeric::parallel_for(10, 10 + count, [&](std::int64_t i) { ++runs[i]; });
    for (std::int64_t i = 0; i < count + 10; ++i) {
      EXPECT_EQ(runs[i].load(), i < 10 ? 0 : 1) << "count " << count << ", index " << i;
    }
  }
}

TEST_P(ParallelFor, RethrowsTheFailureOfTheLowestIndex) {
  // Which thread fails first depends on timing, so one pass could give the right answer by luck;
  // the loop is repeated 20 times.
  for (int repeat = 0; repeat < 20; ++repeat) {
    try {
      numeric::parallel_for(0, 5000, [](std::int64_t i) {
        // The three failing indices lie far apart, so different threads may reach them in any
        // order. Carrying out the failure that came first in time could give 4321 or 2222; only
        // the choice by index gives 1234 every time.
        if (i == 4321 || i == 1234 || i == 2222) throw std::runtime_error(std::to_string(i));
      });
      FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "1234");
    }
  }
}

TEST_P(ParallelFor, CarriesAFatalErrorOut) {
  try {
    numeric::parallel_for(0, 100, [](std::int64_t i) {
      // Every index from 60 to 99 fails with the same message, so the check holds whichever is
      // carried out. What matters is that the exception leaves the loop as a FatalError with its
      // message intact.
      if (i >= 60) numeric::fatal(numeric::msg::overflow);
    });
    FAIL() << "no fatal error";
  } catch (const numeric::FatalError& error) {
    EXPECT_EQ(error.message, numeric::msg::overflow);
  }
}

TEST_P(ParallelFor, IndicesBeforeTheFailureAllRun) {
  std::vector<std::atomic<int>> runs(3000);
  EXPECT_THROW(numeric::parallel_for(0, 3000,
                                     [&](std::int64_t i) {
                                       // An int is thrown, so the loop must carry out exceptions
                                       // that do not derive from std::exception.
                                       if (i == 2500) throw 1;
                                       ++runs[i];
                                     }),
               int);
  // Only the indices below 2500 are checked: those above may or may not have run on other threads
  // before the failure was noticed.
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
}

// A Break requested by one body is taken before every index still to come: each thread starts
// at most the body it had already chosen (two, when it saw the request before the Break itself).
TEST_P(ParallelFor, TakesABreakPromptly) {
  std::atomic<bool> requested{false};
  std::atomic<int> started_after{0};
  // The range grows with the thread count, 420000 indices for 7 threads, so that plenty of work
  // remains when index 5 asks for the Break and a late reaction goes well over the bound of 14.
  EXPECT_THROW(numeric::parallel_for(0, 60000 * GetParam(),
                                     [&](std::int64_t i) {
                                       if (requested.load()) ++started_after;
                                       if (i == 5) {
                                         // The request is made before the flag is set, so a body
                                         // that reads the flag as true started after the Break was
                                         // requested. In the other order, bodies started before
                                         // the request could be counted.
                                         numeric::request_break();
                                         requested.store(true);
                                       }
                                     }),
               numeric::BreakRequested);
  EXPECT_LE(started_after.load(), 2 * GetParam());
}

TEST_P(ParallelFor, ABreakDuringAFailingLoopLeavesTheFatalError) {
  try {
    numeric::parallel_for(0, 1000, [](std::int64_t i) {
      if (i == 0) {
        // The same body requests the Break and then fails, so both are pending when the loop ends.
        // A BreakRequested would pass the catch below and fail the test.
        numeric::request_break();
        numeric::fatal(numeric::msg::division_by_zero);
      }
    });
    FAIL() << "nothing thrown";
  } catch (const numeric::FatalError& error) {
    EXPECT_EQ(error.message, numeric::msg::division_by_zero);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelFor, ::testing::Values(1, 2, 7));

TEST(ParallelForNesting, AnInnerLoopRunsPlainlyInItsThread) {
  numeric::set_thread_count(4);
  std::vector<std::atomic<int>> runs(64 * 64);
  numeric::parallel_for(0, 64, [&](std::int64_t i) {
    // Each pair has its own slot, i = 2 and j = 3 giving 131, so a count other than 1 shows an
    // inner index skipped or repeated.
    numeric::parallel_for(0, 64, [&](std::int64_t j) { ++runs[i * 64 + j]; });
  });
  for (const auto& run : runs) ASSERT_EQ(run.load(), 1);
  numeric::set_thread_count(0);
}

// A null pointer stands for an unset variable, which differs from an empty string: an empty
// SIZEPCA_THREADS draws the warning, an unset one does not. A count of 0 means that neither
// variable gave a usable number.
struct Setting {
  const char* sizepca_threads;
  const char* omp_num_threads;
  int count;
  bool warned;
};

TEST(ThreadCountSetting, FollowsTheEnvironment) {
  // SIZEPCA_THREADS wins when it is readable ("1" over "8"); otherwise it is reported and
  // OMP_NUM_THREADS is tried, so "-2" with "5" gives 5 and a warning. Of a list such as "3,2" the
  // first number counts, and an unreadable OMP_NUM_THREADS is passed over silently.
  const Setting settings[] = {
      {nullptr, nullptr, 0, false}, {"4", nullptr, 4, false},   {"1", "8", 1, false},
      {nullptr, "6", 6, false},     {nullptr, "3,2", 3, false}, {"0", nullptr, 0, true},
      {"-2", "5", 5, true},         {"2.5", nullptr, 0, true},  {"", nullptr, 0, true},
      {" 3", nullptr, 0, true},     {"3x", "2", 2, true},       {nullptr, "abc", 0, false},
  };
  for (const Setting& setting : settings) {
    ::testing::internal::CaptureStderr();
    const int count =
        numeric::thread_count_setting(setting.sizepca_threads, setting.omp_num_threads);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    const std::string name =
        std::string("SIZEPCA_THREADS=") +
        (setting.sizepca_threads ? setting.sizepca_threads : "(unset)") +
        " OMP_NUM_THREADS=" + (setting.omp_num_threads ? setting.omp_num_threads : "(unset)");
    EXPECT_EQ(count, setting.count) << name;
    if (setting.warned) {
      // Adding sizepca_threads to a string needs a non-null pointer, so a row marked as warned
      // must give that variable a value.
      EXPECT_EQ(warning, std::string("SIZEPCA_THREADS=") + setting.sizepca_threads +
                             " ignored: the thread count is a whole number from 1 up\n")
          << name;
    } else {
      EXPECT_EQ(warning, "") << name;
    }
  }
}

TEST(ThreadCount, SetForTestsAndBackToTheEnvironment) {
  // The count is read before it is overridden, so the last check works on any machine: setting 0
  // drops the override and must bring this same number back. A request of 100000 is cut to 256.
  const int from_environment = numeric::thread_count();
  EXPECT_GE(from_environment, 1);
  numeric::set_thread_count(3);
  EXPECT_EQ(numeric::thread_count(), 3);
  numeric::set_thread_count(100000);
  EXPECT_EQ(numeric::thread_count(), 256);
  numeric::set_thread_count(0);
  EXPECT_EQ(numeric::thread_count(), from_environment);
}

}  // namespace
