// The harness's own check: the console's placement rule and the tolerances, which every
// end-to-end expectation relies on, accept the right text and refuse a wrong one.
#include "tests/support/expected_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testing_support::Expected;
using testing_support::matches;
using testing_support::Medium;

struct Case {
  const char* name;
  Medium medium;
  std::size_t before;  // blanks of text before the number
  double value;        // a computed number in the free format
  std::string actual;  // what follows the blanks
  bool accepted;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Placement : public ::testing::TestWithParam<Case> {};

TEST_P(Placement, ComputedNumberAfterText) {
  const Case& c = GetParam();
  Expected expected(c.medium);
  expected.text(std::string(c.before, 'A')).number(c.value).end();
  const std::string actual = std::string(c.before, 'A') + c.actual;
  EXPECT_EQ(static_cast<bool>(matches(actual, expected)), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Harness, Placement,
    ::testing::Values(
        Case{"FitsToTheLastColumn", Medium::console, 75, 1.5, " 1.5 \n", true},
        Case{"FitsButMoved", Medium::console, 75, 1.5, "\n 1.5 \n", false},
        Case{"DoesNotFitAndMoved", Medium::console, 76, 1.5, "\n 1.5 \n", true},
        Case{"DoesNotFitNotMoved", Medium::console, 76, 1.5, " 1.5 \n", false},
        // The column counts modulo 80: after exactly 80 characters a new line has begun.
        Case{"ColumnModulo80", Medium::console, 80, 1.5, " 1.5 \n", true},
        Case{"FileHasNoWidth", Medium::file, 100, 1.5, " 1.5 \r\n", true},
        Case{"FileNeverMoves", Medium::file, 100, 1.5, "\n 1.5 \r\n", false},
        Case{"WithinTolerance", Medium::console, 0, 1.5, " 1.5002 \n", true},
        Case{"BeyondTolerance", Medium::console, 0, 1.5, " 1.6 \n", false},
        Case{"NotTheFreeFormat", Medium::console, 0, 1.5, " 1.50 \n", false}),
    [](const auto& param) { return std::string(param.param.name); });

// A text item moves like a number, and the exact text written out matches itself.
TEST(Harness, TextItemsMoveAndWriteOut) {
  Expected expected(Medium::console);
  expected.text(std::string(78, 'A')).text("BCD").text("E").end();
  const std::string text = expected.str();
  EXPECT_EQ(text, std::string(78, 'A') + "\nBCDE\n");
  EXPECT_TRUE(matches(text, expected));
  EXPECT_FALSE(matches(std::string(78, 'A') + "BCDE\n", expected));
}

TEST(Harness, TemplateFieldsNeverMove) {
  Expected expected(Medium::console);
  expected.text(std::string(78, 'A')).pattern(0.5, 4, 4).end();
  EXPECT_TRUE(matches(std::string(78, 'A') + "   0.5000\n", expected));
  EXPECT_FALSE(matches(std::string(78, 'A') + "\n   0.5000\n", expected));
}

}  // namespace
