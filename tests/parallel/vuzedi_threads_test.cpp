// VUZEDI on 1, 2 and 7 threads lists every pair as the listing rules give it, on the console
// and in its file, and a sum beyond the float range stops the listing at its pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"
#include "textio/number_text.hpp"

namespace {

// This is slightly less than 180/pi (57.295780). Near a right angle's worth of arc the difference
// comes to about 0.0002 degrees, which shows in the four decimals compared, so a more exact
// constant would change the expected text.
constexpr float kDegreesPerRadian = 57.295647f;

using Rows = std::vector<std::vector<float>>;

// Values as the file holds them: seven significant digits.
Rows random_rows(int rows, int cols, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, 0.4f);
  Rows matrix(static_cast<std::size_t>(rows), std::vector<float>(static_cast<std::size_t>(cols)));
  for (auto& row : matrix) {
    for (float& v : row) {
      // The number is printed and read back so that the matrix holds what the program will read;
      // sums made from the unrounded draws could differ in their last printed digits.
      const std::string text = textio::free_format(value(random));
      v = textio::parse_field_number(text.substr(text.find_first_not_of(' '))).value;
    }
  }
  return matrix;
}

std::string matrix_file(const Rows& matrix) {
  std::string text;
  for (const auto& row : matrix) {
    // No separator is added between the numbers, so the file depends on the blanks that
    // free_format itself puts around them.
    for (const float v : row) text += textio::free_format(v);
    text += "\r\n";
  }
  return text;
}

// The pairs as the listing rules give them, up to the first whose sum overflows; `blank` is
// the spacer line's text ("" on the console, " " in the file).
std::string pairs_text(const Rows& a, const Rows& b, std::string_view blank,
                       std::string_view line_end, bool& overflowed) {
  std::string text;
  overflowed = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      float s = 0;
      for (std::size_t k = 0; k < a[i].size(); ++k) {
        // The product and the addition are done in double and the sum is rounded to float at every
        // step. Summing in double throughout, or multiplying in float, would round differently and
        // could change printed digits. Overflow shows when the result is narrowed to float.
        s = static_cast<float>(static_cast<double>(a[i][k]) * b[j][k] + s);
        if (!std::isfinite(s)) {
          overflowed = true;
          // Text is added only after a pair's sum is complete, so the pair that overflows
          // contributes nothing, not even its spacer line.
          return text;
        }
      }
      float t = s;
      // A sum of 1 or more in size would make the square root below zero or undefined, so it is
      // cut to 0.99999. For s = 1.2 the angle becomes about 0.256 degrees. The sign is dropped as
      // well: s = -0.5 gives t = 0.5 and an angle of about 60 degrees, while the sum itself is
      // still printed as negative.
      if (static_cast<double>(t) * t >= 1) t = 0.99999f;
      t = std::fabs(t);
      // atan(t / sqrt(1 - t * t)) is the arcsine of t, so 90 minus it in degrees is the angle
      // whose cosine is t.
      const float angle = static_cast<float>(
          90 - std::atan(t / std::sqrt(1 - static_cast<double>(t) * t)) * kDegreesPerRadian);
      const std::string end(line_end);
      text += std::string(blank) + end;
      text += "THE ANGLE BETWEEN MATRIX 1, EIGENVECTOR " +
              textio::free_format(static_cast<float>(i + 1)) + " AND " + end;
      text += "MATRIX 2, EIGENVECTOR " + textio::free_format(static_cast<float>(j + 1)) +
              " IS: " + textio::template_format(angle, "####.####") + end;
      text +=
          "WITH THE SUM OF CROSS PRODUCTS EQUAL TO: " + textio::template_format(s, "####.####") +
          end;
      text += "AND THE ADJUSTED SUM EQUAL TO: " + textio::template_format(t, "####.####") + end;
      text += std::string(blank) + end;
    }
  }
  return text;
}

// Large texts compared by their first difference: a diff of megabytes would take minutes.
void expect_same_text(const std::string& got, const std::string& expected) {
  const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  const auto offset = static_cast<std::size_t>(at - got.begin());
  EXPECT_TRUE(got == expected) << "first difference at byte " << offset << " of " << got.size()
                               << " (expected " << expected.size() << "): \""
                               << got.substr(offset > 200 ? offset - 200 : 0, 400)
                               << "\" against \""
                               << expected.substr(offset > 200 ? offset - 200 : 0, 400) << "\"";
}

class VuzediThreads : public ::testing::TestWithParam<int> {};

TEST_P(VuzediThreads, EveryPairInOrderUpToAnOverflow) {
  Rows a = random_rows(23, 19, 1);
  const Rows b = random_rows(577, 19, 2);
  for (const bool overflow : {false, true}) {
    SCOPED_TRACE(overflow ? "overflow at row 17" : "every pair");
    // The large value alone does not overflow: the product passes the float limit only where
    // b[j][4] is beyond about 1.134 in size. Row 17 may therefore list some pairs first, with huge
    // sums cut to 0.99999. The check of `overflowed` below confirms that the fixed seeds do
    // produce such a pair.
    if (overflow) a[16][4] = 3e+38f;
    testing_support::TempDir dir;
    dir.write("A.MAT", matrix_file(a));
    dir.write("B.MAT", matrix_file(b));
    const auto result =
        testing_support::run_program("vuzedi", "ANGLES.TXT\nA.MAT\n23\n19\nB.MAT\n577\n19\n",
                                     dir.path(), {{"SIZEPCA_THREADS", std::to_string(GetParam())}});
    bool overflowed = false;
    const std::string heading_end = " A.MAT AND B.MAT ARE AS FOLLOWS: ";
    const std::string listing = dir.read("ANGLES.TXT");
    const std::size_t file_pairs = listing.find(heading_end + "\r\n \r\n");
    ASSERT_NE(file_pairs, std::string::npos);
    // The 5 skips the heading's line end and one spacer line, "\r\n \r\n"; the first pair's own
    // spacer follows and is part of the comparison. Everything to the end of the file is compared,
    // so text after the last pair would fail.
    expect_same_text(listing.substr(file_pairs + heading_end.size() + 5),
                     pairs_text(a, b, " ", "\r\n", overflowed));
    EXPECT_EQ(overflowed, overflow);
    const std::size_t console_pairs = result.output.find(heading_end + "\n\n");
    ASSERT_NE(console_pairs, std::string::npos);
    std::string expected = pairs_text(a, b, "", "\n", overflowed);
    // The console also carries the error message, whose address is left out of the comparison:
    // only as many characters as `expected` holds are taken from the output.
    if (overflow) expected += "\nOverflow in module VUZEDI   at address ";
    expect_same_text(result.output.substr(console_pairs + heading_end.size() + 2, expected.size()),
                     expected);
    EXPECT_EQ(result.status, overflow ? 255 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, VuzediThreads, ::testing::Values(1, 2, 7));

}  // namespace

namespace {

// A thread count that is not a whole number from 1 up is ignored with one line on stderr, once.
TEST(ThreadSetting, AnUnreadableCountIsIgnoredWithOneLine) {
  for (const char* setting : {"two", "0", "-3", "1.5", ""}) {
    testing_support::TempDir dir;
    // One 2 by 2 file serves as both matrices, since only the warning and a normal finish matter
    // here.
    dir.write("A.MAT", "1 0\r\n0 1\r\n");
    const auto result =
        testing_support::run_program("vuzedi", "ANGLES.TXT\nA.MAT\n2\n2\nA.MAT\n2\n2\n", dir.path(),
                                     {{"SIZEPCA_THREADS", setting}});
    EXPECT_EQ(result.status, 0) << setting;
    // Comparing the whole of stderr, instead of searching it, is what shows that the warning comes
    // once and alone.
    EXPECT_EQ(result.errors, std::string("SIZEPCA_THREADS=") + setting +
                                 " ignored: the thread count is a whole number from 1 up\n");
  }
}

}  // namespace
