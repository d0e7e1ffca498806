// The analysis loops shared over threads: 2 and 7 threads give the same bits in every stored
// value as 1 thread (the plain loops), and the same failure, on data of awkward sizes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/component_scores.hpp"
#include "analysis/correlation.hpp"
#include "analysis/data_input.hpp"
#include "analysis/results_report.hpp"
#include "analysis/run.hpp"
#include "analysis/size_component.hpp"
#include "analysis/size_free.hpp"
#include "analysis/standardize.hpp"
#include "numeric/kernels.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"
#include "tests/analysis/stage_run.hpp"
#include "textio/fatal.hpp"

namespace {

using analysis::SizeRemoval;
using analysis_tests::StageRun;

// Each compared with one thread, the plain loops.
constexpr int kSharedCounts[] = {2, 7};

// Components found: the columns of V after it stay zero, as iter leaves them.
constexpr int kComponents = 3;

// A run of R by C with positive data, random eigenvectors on the first columns, positive
// eigenvalues and small values everywhere else, the same for the same seed.
void fill(StageRun& run, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
  const int rows = static_cast<int>(run.R), cols = static_cast<int>(run.C);
  for (int i = 1; i <= rows; ++i) {
    const float size = 3 + unit(random);  // a common factor, so that the variables correlate
    for (int j = 1; j <= cols; ++j) {
      run.data.at(i, j) = std::exp(size + 0.3f * unit(random));
      run.work.at(i, j) = unit(random);
    }
  }
  for (int l = 1; l <= cols; ++l) {
    for (int j = 1; j <= std::min(cols, kComponents); ++j) run.vectors.at(l, j) = unit(random);
    run.eigenvalues.at(l) = 1.5f + unit(random);
    run.raw_mean.at(l) = 10 + unit(random);
    run.raw_sd.at(l) = 1 + unit(random);
  }
}

// Every entry of every matrix and vector of the run, as bits.
std::vector<std::uint32_t> snapshot(const StageRun& run) {
  std::vector<std::uint32_t> bits;
  for (const numeric::Matrix* m :
       {&run.data, &run.work, &run.vectors, &run.scratch, &run.projection, &run.product}) {
    for (int i = 0; i <= m->last_row(); ++i)
      for (int j = 0; j <= m->last_col(); ++j)
        bits.push_back(std::bit_cast<std::uint32_t>(m->at(i, j)));
  }
  for (const numeric::Vector* v :
       {&run.trial, &run.image, &run.raw_mean, &run.raw_sd, &run.eigenvalues, &run.root_values,
        &run.percent, &run.cumulative}) {
    for (int i = 0; i <= v->last(); ++i) bits.push_back(std::bit_cast<std::uint32_t>(v->at(i)));
  }
  return bits;
}

// What a stage sequence left: every stored value, or the failure that ended it.
struct Outcome {
  std::vector<std::uint32_t> bits;
  std::optional<std::string> failure;  // message and line
};

struct Stages {
  const char* name;
  SizeRemoval how;
  std::function<void(StageRun&)> take;
};

void PrintTo(const Stages& stages, std::ostream* out) {
  *out << stages.name;
}

void logs_and_statistics(StageRun& run) {
  analysis_tests::take_logs(run);
  analysis_tests::standardize(run);
}

const Stages kStages[] = {
    {"logs", SizeRemoval::projection, [](StageRun& run) { analysis_tests::take_logs(run); }},
    {"standardize", SizeRemoval::projection, logs_and_statistics},
    {"correlations", SizeRemoval::projection,
     [](StageRun& run) {
       logs_and_statistics(run);
       analysis_tests::form_correlations(run);
     }},
    {"projection", SizeRemoval::projection,
     [](StageRun& run) {
       logs_and_statistics(run);
       analysis_tests::form_correlations(run);
       analysis_tests::set_size_component(run);
       analysis_tests::project_out_size(run);
     }},
    {"loadings", SizeRemoval::projection,
     [](StageRun& run) {
       analysis_tests::complete_eigenvalues(run);
       analysis_tests::form_loadings(run);
     }},
    {"scores", SizeRemoval::projection,
     [](StageRun& run) {
       logs_and_statistics(run);
       run.work.fill(0);
       analysis_tests::compute_scores(run);
     }},
    {"general_scores", SizeRemoval::deflation,
     [](StageRun& run) {
       logs_and_statistics(run);
       run.work.fill(0);
       analysis_tests::compute_scores(run);
     }},
    {"size_free", SizeRemoval::projection,
     [](StageRun& run) {
       analysis_tests::rebuild_without_size(run);
       analysis_tests::back_transform(run, true);
     }},
};

// R and C that are multiples of no block or vector width, and the smallest: C = 1 and 2, R = 2.
struct Size {
  int rows, cols;
};

// The run's storage sized R by C and filled from `seed`.
void set_up(analysis_tests::StageRun& run, Size size, unsigned seed) {
  run.R = static_cast<float>(size.rows);
  run.C = static_cast<float>(size.cols);
  analysis_tests::size_storage(run);
  fill(run, seed);
}
// Among them every width of the standardizing's last group of variables: 4, 8, 12 and 16 (taken
// four to a register) and others (one at a time).
constexpr Size kSizes[] = {{2, 1},   {2, 2},   {3, 2},    {39, 1},  {30, 4},   {45, 7},
                           {40, 12}, {50, 24}, {101, 33}, {77, 70}, {301, 299}};

Outcome take(const Stages& stages, Size size, int threads,
             const std::function<void(StageRun&)>& prepare = {}) {
  numeric::set_thread_count(threads);
  StageRun run(stages.how);
  run.R = static_cast<float>(size.rows);
  run.C = static_cast<float>(size.cols);
  run.K = run.C;
  analysis_tests::size_storage(run);
  fill(run, static_cast<unsigned>(size.rows * 1000 + size.cols));
  if (prepare) prepare(run);
  Outcome outcome;
  try {
    stages.take(run);
  } catch (const numeric::FatalError& error) {
    outcome.failure = error.message + " at line " + std::to_string(error.where.line());
  }
  numeric::set_thread_count(0);
  outcome.bits = snapshot(run);
  return outcome;
}

class ParallelKernels : public ::testing::TestWithParam<Stages> {};

TEST_P(ParallelKernels, SameBitsForAnyThreadCount) {
  for (const Size size : kSizes) {
    const Outcome plain = take(GetParam(), size, 1);
    ASSERT_FALSE(plain.failure) << *plain.failure << " at " << size.rows << " x " << size.cols;
    for (const int threads : kSharedCounts) {
      const Outcome shared = take(GetParam(), size, threads);
      EXPECT_FALSE(shared.failure) << threads << " threads";
      ASSERT_EQ(shared.bits.size(), plain.bits.size());
      for (std::size_t n = 0; n < plain.bits.size(); ++n) {
        ASSERT_EQ(shared.bits[n], plain.bits[n])
            << size.rows << " x " << size.cols << ", " << threads << " threads, value " << n;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, ParallelKernels, ::testing::ValuesIn(kStages),
                         [](const auto& test) { return std::string(test.param.name); });

// Data that fail in two places: every thread count reports the place the plain loop meets first.
struct Failing {
  const char* name;
  Stages stages;
  Size size;
  std::function<void(StageRun&)> spoil;
};

const Failing kFailing[] = {
    // Variable 3 has logs of exactly 0 (its z-scores divide by a zero deviation); variable 20
    // overflows in its statistics, later in the plain order though on another thread.
    {"ZeroDeviationBeforeOverflowingVariable",
     kStages[1],
     {45, 40},
     [](StageRun& run) {
       for (int i = 1; i <= 45; ++i) run.data.at(i, 3) = 1;
       run.data.at(7, 20) = std::exp(80.0f);
     }},
    // Fewer observations than variables: the correlation matrix does not fit the working matrix.
    {"FewerRowsThanColumns", kStages[2], {2, 3}, {}},
    // Sums of squares beyond the float range (the data taken as z-scores as they are): the
    // column sums are taken again plainly, to fail where the plain loop fails.
    {"OverflowingColumnSums",
     {"sums", SizeRemoval::projection, analysis_tests::form_correlations},
     {60, 150},
     [](StageRun& run) {
       for (int i = 1; i <= 60; ++i) run.data.at(i, 140) = i % 2 == 0 ? 1.0e30f : -1.0e30f;
       run.data.at(50, 7) = 3.0e38f;
     }},
    // A square beyond the float range in the last, short panel of observations and the last
    // block of variables, its products with the others within it: the sums of squares fail
    // there, as the plain loop does, on every thread count.
    {"ColumnSumsOverflowInTheLastPanel",
     {"sums", SizeRemoval::projection, analysis_tests::form_correlations},
     {1100, 130},
     [](StageRun& run) { run.data.at(1090, 130) = 2.0e19f; }},
    // Row 3 overflows when scaled, row 10 already in e^y: the plain loop fails at row 3.
    {"SizeFreeOverflows",
     kStages[7],
     {40, 6},
     [](StageRun& run) {
       run.raw_sd.at(2) = 1.0e30f;
       for (int l = 1; l <= 6; ++l) {
         run.work.at(3, l) = 0;
         run.work.at(10, l) = 0;
       }
       run.work.at(3, 2) = 40;
       run.work.at(10, 3) = 300;
       run.vectors.at(2, 2) = 1;
       run.vectors.at(1, 3) = 1;
     }},
};

void PrintTo(const Failing& failing, std::ostream* out) {
  *out << failing.name;
}

class ParallelFailures : public ::testing::TestWithParam<Failing> {};

TEST_P(ParallelFailures, SameFailureForAnyThreadCount) {
  const Failing& c = GetParam();
  const Outcome plain = take(c.stages, c.size, 1, c.spoil);
  ASSERT_TRUE(plain.failure) << "no failure";
  for (const int threads : kSharedCounts) {
    EXPECT_EQ(take(c.stages, c.size, threads, c.spoil).failure, plain.failure)
        << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelFailures, ::testing::ValuesIn(kFailing),
                         [](const auto& test) { return std::string(test.param.name); });

// The scores on components not found are not summed, yet come out as the full sums would: +0.
TEST(Scores, SameBitsAsTheSumsOverEveryComponent) {
  for (const Size size : {Size{45, 7}, Size{101, 33}}) {
    analysis_tests::StageRun run(SizeRemoval::projection);
    set_up(run, size, 5);
    run.work.fill(0);
    analysis_tests::compute_scores(run);
    for (int i = 1; i <= size.rows; ++i) {
      for (int j = 1; j <= size.cols; ++j) {
        float sum = 0;
        for (int l = 1; l <= size.cols; ++l) {
          sum = static_cast<float>(double(run.data.at(i, l)) * run.vectors.at(l, j) + sum);
        }
        ASSERT_EQ(std::bit_cast<std::uint32_t>(run.work.at(i, j)),
                  std::bit_cast<std::uint32_t>(sum))
            << "observation " << i << ", component " << j;
      }
    }
  }
}

// Standardization reads the data row by row; it stores what the plain loop, variable by variable,
// stores: the sums, the statistics and the z-scores below, as the arithmetic rules state them.
TEST(Standardize, SameBitsAsThePlainLoop) {
  for (const Size size : kSizes) {
    analysis_tests::StageRun run(SizeRemoval::projection);
    set_up(run, size, 11);
    analysis_tests::take_logs(run);
    const numeric::Matrix logs = run.data;
    analysis_tests::standardize(run);
    const double r = run.R;
    for (int j = 1; j <= size.cols; ++j) {
      float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
      for (int i = 1; i <= size.rows; ++i) {
        const double v = logs.at(i, j), e = std::exp(v);
        s1 = static_cast<float>(v + s1);
        s2 = static_cast<float>(e + s2);
        s3 = static_cast<float>(v * v + s3);
        s4 = static_cast<float>(e * e + s4);
      }
      const auto sd = [r](float sum, float squares) {
        return static_cast<float>(
            std::sqrt(std::fabs((squares - double(sum) * sum / r) / (r - 1))));
      };
      const float log_sd = sd(s1, s3), log_mean = static_cast<float>(s1 / r);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(run.raw_sd.at(j)),
                std::bit_cast<std::uint32_t>(sd(s2, s4)));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(run.raw_mean.at(j)),
                std::bit_cast<std::uint32_t>(static_cast<float>(s2 / r)));
      for (int i = 1; i <= size.rows; ++i) {
        const auto z = static_cast<float>((double(logs.at(i, j)) - log_mean) / log_sd);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(run.data.at(i, j)), std::bit_cast<std::uint32_t>(z))
            << size.rows << " x " << size.cols << ", observation " << i << ", variable " << j;
      }
    }
  }
}

// The sums of products behind the correlations, on 1 and 7 threads, are the plain loop's over
// the observations in ascending order, pair by pair, through runs of observations (the last one
// short) and tiles of every width.
TEST(CorrelationSums, SameBitsAsThePlainLoop) {
  for (const Size size : {Size{2051, 37}, Size{1030, 300}}) {
    for (const int threads : {1, 7}) {
      analysis_tests::StageRun run(SizeRemoval::projection);
      set_up(run, size, 13);
      analysis_tests::take_logs(run);
      analysis_tests::standardize(run);
      numeric::set_thread_count(threads);
      analysis_tests::form_correlations(run);
      numeric::set_thread_count(0);
      for (int j = 1; j < size.cols; ++j) {
        for (int k = j + 1; k <= size.cols; ++k) {
          float sum = 0;
          for (int i = 1; i <= size.rows; ++i)
            sum = static_cast<float>(double(run.data.at(i, j)) * run.data.at(i, k) + sum);
          ASSERT_EQ(std::bit_cast<std::uint32_t>(run.scratch.at(j, k)),
                    std::bit_cast<std::uint32_t>(sum))
              << size.rows << " x " << size.cols << ", " << threads << " threads, pair " << j
              << ", " << k;
        }
      }
    }
  }
}

// The correlation stage at the edges of how it lays out the sums, on 1, 2 and 7 threads, each of
// which cuts the variables into blocks of its own width: every sum of products, each variable's
// sum and sum of squares, and so every r, as the plain loops over the observations in ascending
// order form them. The sizes: observations filling one panel of 512 exactly, and one more; a short
// last panel whose last piece of 16 observations is short too; one and two variables; counts of
// variables that fill no whole block of the kernel's registers (eight by six); and 361 variables,
// which leave a last block of one variable at every one of the threads' block widths.
TEST(CorrelationSums, SameBitsAsThePlainLoopsAtTheEdgesOfTheLayout) {
  const Size sizes[] = {{600, 1}, {513, 2}, {512, 13}, {1100, 29}, {530, 361}};
  for (const Size size : sizes) {
    analysis_tests::StageRun run(SizeRemoval::projection);
    set_up(run, size, 17);
    analysis_tests::take_logs(run);
    analysis_tests::standardize(run);
    const numeric::Matrix z = run.data;
    // The plain loops, term by term.
    const int cols = size.cols;
    std::vector<float> sum(cols + 1, 0.0f), squares(cols + 1, 0.0f);
    numeric::Matrix plain(run.C, run.C);
    for (int i = 1; i <= size.rows; ++i) {
      for (int j = 1; j <= cols; ++j) {
        const double zij = z.at(i, j);
        sum[j] = static_cast<float>(zij + sum[j]);
        squares[j] = static_cast<float>(zij * zij + squares[j]);
        numeric::add_scaled(plain.row(j), z.row(i), zij, j + 1, cols);
      }
    }
    const double r = run.R;
    const auto correlation = [&](int j, int k) {
      const auto variation = [&](int v) {
        return static_cast<float>(squares[v] - double(sum[v]) * sum[v] / r);
      };
      const auto cxy = static_cast<float>(plain.at(j, k) - double(sum[j]) * sum[k] / r);
      return static_cast<float>(cxy / std::sqrt(double(variation(j)) * variation(k)));
    };
    for (const int threads : {1, 2, 7}) {
      run.data = z;
      numeric::set_thread_count(threads);
      analysis_tests::form_correlations(run);
      numeric::set_thread_count(0);
      for (int j = 1; j <= cols; ++j) {
        for (int k = j + 1; k <= cols; ++k) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(run.scratch.at(j, k)),
                    std::bit_cast<std::uint32_t>(plain.at(j, k)))
              << size.rows << " x " << cols << ", " << threads << " threads, sum " << j << ", "
              << k;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(run.work.at(j, k)),
                    std::bit_cast<std::uint32_t>(correlation(j, k)))
              << size.rows << " x " << cols << ", " << threads << " threads, r " << j << ", " << k;
        }
      }
    }
  }
}

}  // namespace
