// Checked storage: subscripts, dimensions, loop counts and the memory check.
#include "numeric/matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/runtime.hpp"
#include "tests/textio/fatal_expect.hpp"

namespace {

using namespace numeric;

// A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 32766.5 stays at 32766.
TEST(Subscripts, RoundHalfToEven) {
  const struct {
    float value;
    long whole;
  } cases[] = {{2.5f, 2},  {3.5f, 4},  {0.5f, 0}, {1.5f, 2},   {-0.5f, 0},
               {2.49f, 2}, {2.51f, 3}, {7.0f, 7}, {-1.5f, -2}, {32766.5f, 32766}};
  for (const auto& c : cases) EXPECT_EQ(round_subscript(c.value), c.whole) << c.value;
  // Neither value has a whole number to round to. A negative result lets a check against the lower
  // bound 0 refuse them.
  EXPECT_LT(round_subscript(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_LT(round_subscript(std::numeric_limits<float>::infinity()), 0);
}

TEST(Dimensions, BoundsFromZeroTo32766) {
  EXPECT_EQ(dimension_bound(0.0f), 0);
  EXPECT_EQ(dimension_bound(-0.5f), 0);  // rounds to 0
  EXPECT_EQ(dimension_bound(2.5f), 2);
  EXPECT_EQ(dimension_bound(32766.0f), 32766);
  EXPECT_EQ(dimension_bound(32766.5f), 32766);
  // The limits apply after rounding: -0.51 becomes -1 and 32767.5 becomes 32768, both out of
  // range, while -0.5 and 32766.5 above round back into it.
  for (const float count :
       {-1.0f, -0.51f, 32767.0f, 32767.5f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity()}) {
    EXPECT_FATAL(dimension_bound(count), "Subscript out of range") << count;
  }
}

// A loop limit is cut down, not rounded: 3.7 gives 3 passes, where the same value as a dimension
// would give the bound 4. A NaN gives no passes instead of a failure.
TEST(Dimensions, LoopCount) {
  const struct {
    float limit;
    int passes;
  } cases[] = {{3, 3}, {3.7f, 3}, {1, 1}, {0.99f, 0}, {0, 0}, {-2, 0}};
  for (const auto& c : cases) EXPECT_EQ(loop_count(c.limit), c.passes) << c.limit;
  EXPECT_EQ(loop_count(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MatrixStorage, DimensionedFromZeroToEachCountAndChecked) {
  // The arguments are the last subscripts, not sizes: 2.5 rounds to 2 and 3.5 to 4, so this holds
  // 3 rows of 5 values, zeroed at the start.
  Matrix m(2.5f, 3.5f);  // rows 0..2, columns 0..4
  EXPECT_EQ(m.last_row(), 2);
  EXPECT_EQ(m.last_col(), 4);
  EXPECT_EQ(m(0, 0), 0.0f);
  EXPECT_EQ(m(2, 4), 0.0f);
  m(2, 4) = 7.5f;
  m(1.5f, 0.4f) = 3.0f;  // subscripts round: (2, 0)
  EXPECT_EQ(m.at(2, 4), 7.5f);
  EXPECT_EQ(m.at(2, 0), 3.0f);
  const Matrix& view = m;
  EXPECT_EQ(view(2, 4), 7.5f);
  EXPECT_EQ(m.row(2)[4], 7.5f);
  EXPECT_FATAL(m(3, 0), "Subscript out of range");
  EXPECT_FATAL(m(0, 5), "Subscript out of range");
  EXPECT_FATAL(m(-1, 0), "Subscript out of range");
  EXPECT_NO_THROW(m(2.5f, 4.5f));  // 2.5 -> 2, 4.5 -> 4
  // 2.6 rounds to 3, one past the last row, though 2.5 just above is accepted.
  EXPECT_FATAL(m(2.6f, 0), "Subscript out of range");
  EXPECT_FATAL(view(0, std::numeric_limits<float>::quiet_NaN()), "Subscript out of range");
  // The argument is the highest subscript needed, not a number of rows: 2 passes and 3 fails,
  // although there are three rows.
  EXPECT_NO_THROW(m.require_rows(2));
  EXPECT_FATAL(m.require_rows(3), "Subscript out of range");
  EXPECT_FATAL(m.require_cols(5), "Subscript out of range");
  m.fill(1.0f);
  EXPECT_EQ(m(0, 0), 1.0f);
}

TEST(MatrixStorage, BadDimensions) {
  EXPECT_FATAL(Matrix(-1, 3), "Subscript out of range");
  EXPECT_FATAL(Matrix(3, 32767), "Subscript out of range");
  EXPECT_FATAL(Vector(-2), "Subscript out of range");
  EXPECT_FATAL(Vector(40000), "Subscript out of range");
}

// With -1 as the last subscript, a loop from 0 to the last makes no pass, and even subscript 0 is
// refused.
TEST(MatrixStorage, AnEmptyMatrixHasNoElements) {
  const Matrix empty;
  EXPECT_EQ(empty.last_row(), -1);
  EXPECT_EQ(empty.last_col(), -1);
  EXPECT_FATAL(empty(0, 0), "Subscript out of range");
  EXPECT_FATAL(empty.require_rows(0), "Subscript out of range");
}

// Large storage is zeroed and filled in pieces on the threads: every value, to the last piece's
// last, whatever the thread count.
TEST(MatrixStorage, FillsEveryValueOnAnyThreadCount) {
  for (const int threads : {1, 7}) {
    set_thread_count(threads);
    // Row and column 0 count too: 255 gives 256 x 256 = 65536 values, 300 gives 301 x 301 = 90601
    // and 400 gives 401 x 401 = 160801.
    for (const float count : {255.0f, 300.0f, 400.0f}) {  // one piece, a piece and a bit, several
      Matrix m(count, count);
      // Counts the values that differ, so one expectation covers the whole matrix, row 0 and
      // column 0 included.
      const auto others = [&m](float value) {
        int n = 0;
        for (int i = 0; i <= m.last_row(); ++i)
          for (int j = 0; j <= m.last_col(); ++j) n += m.at(i, j) != value;
        return n;
      };
      EXPECT_EQ(others(0.0f), 0) << count << " on " << threads << " threads";
      m.fill(2.5f);
      EXPECT_EQ(others(2.5f), 0) << count << " on " << threads << " threads";
    }
  }
  // The thread count is not tied to a matrix and would outlast this test, so it is not left at 7
  // for those that follow.
  set_thread_count(0);
}

TEST(VectorStorage, DimensionedAndChecked) {
  Vector v(3.5f);  // 0..4
  EXPECT_EQ(v.last(), 4);
  v(4) = 2.0f;
  EXPECT_EQ(v.at(4), 2.0f);
  // The pointer starts at element 0, so raw indexes equal subscripts.
  EXPECT_EQ(v.data()[4], 2.0f);
  EXPECT_FATAL(v(5), "Subscript out of range");
  EXPECT_FATAL(v(-1), "Subscript out of range");
  EXPECT_FATAL(v.require(5), "Subscript out of range");
  v.fill(-1.0f);
  EXPECT_EQ(v(0), -1.0f);
}

TEST(Memory, SizesAndTheCheck) {
  // Bounds 2 and 3 mean 3 x 4 = 12 floats, since subscript 0 has storage as well.
  EXPECT_EQ(matrix_bytes(2, 3), 3u * 4u * sizeof(float));
  EXPECT_FATAL(matrix_bytes(2, 32767), "Subscript out of range");
  EXPECT_NO_THROW(require_memory(1024));
  EXPECT_FATAL(require_memory(std::numeric_limits<std::size_t>::max() / 2), "Out of memory");
}

}  // namespace
