// Reading a measurement cell strictly: numbers in the float range, missing values, and text.
#include "sizepca/table/csv/cell_value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using sizepca::CellKind;

// The cases sit at the borders between kinds: 1e-50 is too small for a float yet still a number,
// 0, while 3.5e38 lies above the largest float and is out of range. The decimal mark is exclusive,
// so "1,5" and "1.5" each turn to text under the other setting. "inf" and "0x10", which strtod
// would accept, are text.
TEST(CellValue, ReadsStrictlyWhatACellHolds) {
  const struct {
    const char* cell;
    bool decimal_comma;
    CellKind kind;
    // 0 for each kind but number, and compared there as well, so read_cell must leave the value at
    // 0 when it finds no number.
    float value;
  } cases[] = {
      {"8.1", false, CellKind::number, static_cast<float>(8.1)},
      {" -2.5e-1 ", false, CellKind::number, -0.25f},
      {"+3", false, CellKind::number, 3},
      {".5", false, CellKind::number, 0.5f},
      {"5.", false, CellKind::number, 5},
      {"1E2", false, CellKind::number, 100},
      {"1e-50", false, CellKind::number, 0},
      {"1,5", true, CellKind::number, 1.5f},
      {"3.4028235e38", false, CellKind::number, 3.4028235e38f},
      {"3.5e38", false, CellKind::out_of_range, 0},
      {"-1e400", false, CellKind::out_of_range, 0},
      {"", false, CellKind::missing, 0},
      {"  ", false, CellKind::missing, 0},
      {"NA", false, CellKind::missing, 0},
      {"na", false, CellKind::missing, 0},
      {"NaN", false, CellKind::missing, 0},
      {".", false, CellKind::missing, 0},
      {"?", false, CellKind::missing, 0},
      {"1,5", false, CellKind::text, 0},
      {"1.5", true, CellKind::text, 0},
      {"+-5", false, CellKind::text, 0},
      {"1.2.3", false, CellKind::text, 0},
      {"1e", false, CellKind::text, 0},
      {"inf", false, CellKind::text, 0},
      {"0x10", false, CellKind::text, 0},
      {"12abc", false, CellKind::text, 0},
      {"1 2", false, CellKind::text, 0},
      {"1D2", false, CellKind::text, 0},
  };
  for (const auto& c : cases) {
    const sizepca::CellValue cell = sizepca::read_cell(c.cell, c.decimal_comma);
    EXPECT_EQ(cell.kind, c.kind) << '"' << c.cell << '"';
    EXPECT_EQ(cell.value, c.value) << '"' << c.cell << '"';
  }
}

// Decimal texts of every shape the reading takes quickly or leaves to the full reading (leading
// and trailing zeros, up to 25 digits, exponents near and beyond the powers a double holds)
// read as strtod's nearest double taken to the nearest float, bit for bit.
TEST(CellValue, NumbersAreTheFloatsOfTheNearestDouble) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(5);
  // Gives 0 to `most` digits; an empty result is wanted, as it makes shapes such as "12." and
  // ".5".
  const auto digits = [&](int most) {
    std::string text;
    const int count = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int n = 0; n < 200000; ++n) {
    std::string text = random() % 4 == 0 ? "-" : "";
    if (random() % 8 == 0) text += "000";
    text += digits(random() % 3 == 0 ? 25 : 8);
    if (random() % 3 != 0) text.append(".").append(digits(random() % 3 == 0 ? 25 : 8));
    // A text without a digit, such as "-.", would not be a number, so it becomes "-.7". This has
    // to come before the exponent is added, whose digits would satisfy the search.
    if (text.find_first_of("0123456789") == std::string::npos) text += "7";
    if (random() % 3 == 0) {
      text += random() % 2 == 0 ? "e" : "E";
      if (random() % 2 == 0) text += random() % 2 == 0 ? "-" : "+";
      text += std::to_string(random() % 60);
    }
    // Rounds twice, first to double and then to float; strtof rounds once and can differ in the
    // last bit, so it would be the wrong reference.
    const float expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
    const sizepca::CellValue cell = sizepca::read_cell(text, false);
    // At most 25 digits before the point and an exponent up to 59 stay well within a double, so
    // infinity arises only in the step to float, as with "1e45".
    if (!std::isfinite(expected)) {
      EXPECT_EQ(cell.kind, CellKind::out_of_range) << text;
      continue;
    }
    ASSERT_EQ(cell.kind, CellKind::number) << text;
    // Comparing bits tells -0 from 0, which compare equal as floats; "-000" must keep its sign.
    // The assertion stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(cell.value), std::bit_cast<std::uint32_t>(expected))
        << text;
  }
}

}  // namespace
