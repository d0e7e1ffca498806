// Typed numbers, text answers and data-file fields read from their text.
#include "textio/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace {

using textio::NumberStatus;
using textio::parse_field_number;
using textio::parse_text_answer;
using textio::parse_typed_number;

// The value counts only when the status is ok, so rows that expect invalid or overflow carry a 0
// that is not compared.
struct NumberCase {
  const char* answer;
  NumberStatus status;
  float value;
};

constexpr auto ok = NumberStatus::ok;
constexpr auto invalid = NumberStatus::invalid;
constexpr auto overflow = NumberStatus::overflow;

// A typed answer must be a number from end to end once its blanks are dropped: "1 5" reads as 15,
// but "12abc" is refused. An answer with nothing in it is accepted as 0, while a lone sign or
// point is invalid.
TEST(TypedNumber, Answers) {
  const NumberCase cases[] = {
      {"abc", invalid, 0},
      {"12abc", invalid, 0},
      {"1,2", invalid, 0},
      {"1.2.3", invalid, 0},
      {"-", invalid, 0},
      {".", invalid, 0},
      {"!", invalid, 0},
      {"1!!", invalid, 0},
      {"", ok, 0},
      {"   ", ok, 0},
      {"1 5", ok, 15},
      {"1 E 2", ok, 100},  // blanks are ignored anywhere in the number
      {"\t3\t", ok, 3},
      {"1\n5", ok, 15},
      {"2.5E1", ok, 25},
      {"2.5e1", ok, 25},
      {"2.5D1", ok, 25},
      {"2.5d1", ok, 25},
      {"1D+2", ok, 100},
      {"25E-1", ok, 2.5f},
      {"+3", ok, 3},
      {"-.5", ok, -0.5f},
      {"5.", ok, 5},
      {"0.1", ok, 0.1f},
      {"1.5!", ok, 1.5f},
      {"7#", ok, 7},
      {"&H1F", ok, 31},
      {"&h1f", ok, 31},
      {"&O17", ok, 15},
      {"&o17", ok, 15},
      {"&H", invalid, 0},
      {"&O8", invalid, 0},
      {"&G1", invalid, 0},
      {"1E50", overflow, 0},
      {"-1E50", overflow, 0},
      {"3.5E38", overflow, 0},
      {"3.4E38", ok, 3.4e38f},
      {"1E-50", ok, 0},  // too small: 0
      {"12345678901234567890123", ok, 1.2345679e22f},
  };
  for (const auto& c : cases) {
    const textio::TypedNumber number = parse_typed_number(c.answer);
    EXPECT_EQ(number.status, c.status) << '"' << c.answer << '"';
    if (c.status == ok) {
      EXPECT_EQ(number.value, c.value) << '"' << c.answer << '"';
    }
  }
}

// The comparison holds for either sign of zero, since -0.0f == 0.0f; the sign itself is compared
// in ParsesAsNearestDoubleThenFloat.
TEST(TypedNumber, NegativeZeroIsZero) {
  const textio::TypedNumber number = parse_typed_number("-0");
  EXPECT_EQ(number.status, ok);
  EXPECT_EQ(number.value, 0.0f);
}

struct TextCase {
  const char* answer;
  // nullopt means the answer is refused, which differs from an empty string, an accepted answer
  // with nothing in it.
  std::optional<std::string> text;
};

// A comma outside quotes refuses the answer. Quotes keep commas and trailing blanks, the closing
// one may be missing, and after it only blanks or tabs may follow.
TEST(TextAnswer, Answers) {
  const TextCase cases[] = {
      {"  DATA.TXT  ", "DATA.TXT"},
      {"\tY", "Y"},
      {"y", "y"},  // kept as typed: the caller's exact comparison tells "y" from "Y"
      {"", ""},
      {"   ", ""},
      {"A B", "A B"},
      {"A,B", std::nullopt},
      {"A,", std::nullopt},
      {"\"A,B\"", "A,B"},
      {"  \"A B \"  ", "A B "},
      {"\"A\"B", std::nullopt},
      {"\"A\",B", std::nullopt},
      {"\"open", "open"},
      {"dir/file.txt", "dir/file.txt"},
      {"Y\t", "Y\t"},  // only blanks are dropped before the end: "Y" and a tab is not "Y"
      {"Y \t ", "Y \t"},
      {" \t Y  ", "Y"},
      {"\"Y\"\t", "Y"},  // after a quoted answer, tabs are blanks as before
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_text_answer(c.answer), c.text) << '"' << c.answer << '"';
  }
}

// Unlike a typed answer, a field is never invalid here: what follows the number is dropped, and a
// field without a number gives 0. Overflow is still reported.
TEST(FieldNumber, TakesTheNumberAtTheStart) {
  const NumberCase cases[] = {
      {"12abc", ok, 12},
      {"abc", ok, 0},
      {"", ok, 0},
      {"-", ok, 0},
      {"1.5D2", ok, 150},
      {"&H10", ok, 16},
      {"1.5E", ok, 1.5f},
      {"-2.5x3", ok, -2.5f},
      {"1E50", overflow, 0},
      {"-4E39", overflow, 0},
      {"0.000001", ok, 0.000001f},
  };
  for (const auto& c : cases) {
    const textio::TypedNumber number = parse_field_number(c.answer);
    EXPECT_EQ(number.status, c.status) << '"' << c.answer << '"';
    if (c.status == ok) {
      EXPECT_EQ(number.value, c.value) << '"' << c.answer << '"';
    }
  }
}

// Numbers of any length: digits beyond any buffer, exponents of many digits, the two shifting
// each other back into range.
TEST(NumberText, AnyLength) {
  const std::string zeros(100000, '0');
  // 200000 digits, so the value is about 1.23E199999 and needs an exponent near -199999 to come
  // back into range.
  const std::string digits = [] {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "1234567890";
    return text;
  }();
  // In the first row the 15 ends 100002 places after the point, so it is 15 * 10^-100002, and the
  // exponent 100003 makes it 150. In the radix rows, 30 hex zeros after the 1 give 16^30 = 2^120,
  // which fits a float, while 40 give 2^160, which does not.
  const struct {
    std::string text;
    NumberStatus status;
    float value;
  } cases[] = {
      {"0." + zeros + "15E+0100003", ok, 150},
      {"-1" + zeros + "E-0100000", ok, -1},
      {"1" + zeros + "E-0099999", ok, 10},
      {"." + zeros + "1E100001", ok, 1},
      {digits + "E-0199999", ok, 1.23456789f},
      {"0." + zeros, ok, 0},
      {"1" + zeros, overflow, 0},
      {"0." + zeros + "1", ok, 0},
      {"1E99999999999999999999999", overflow, 0},
      {"1E-99999999999999999999999", ok, 0},
      {"0E99999999999999999999999", ok, 0},
      {"&H1" + std::string(30, '0'), ok, 0x1p120f},
      {"&O1" + std::string(40, '0'), ok, 0x1p120f},
      {"&O7" + std::string(40, '7'), ok, 0x1p123f},  // 8^41 - 1 rounds up to 2^123
      {"&H1" + std::string(40, '0'), overflow, 0},
      {"-&H" + std::string(1000, '0') + "FF", ok, -255},
  };
  for (const auto& c : cases) {
    // Shortened so that a failure does not print 100000 digits.
    const std::string shown = c.text.size() > 40 ? c.text.substr(0, 20) + "..." : c.text;
    // Each text is a number from end to end, so both parsers must give the same result.
    for (const textio::TypedNumber& number :
         {parse_typed_number(c.text), parse_field_number(c.text)}) {
      EXPECT_EQ(number.status, c.status) << shown;
      if (c.status == ok) {
        EXPECT_EQ(number.value, c.value) << shown;
      }
    }
  }
  // Against strtod, which converts any length exactly.
  for (const std::string& text :
       {digits + "E-199990", "0.000" + digits + "e-3", digits.substr(0, 30) + "." + digits}) {
    const auto expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
    EXPECT_EQ(parse_field_number(text).value, expected) << text.substr(0, 20);
  }
}

// Random decimal texts: up to 30 digits, a point anywhere, an exponent or none.
std::string random_decimal(std::mt19937_64& random) {
  std::uniform_int_distribution<int> length(1, 30);
  std::uniform_int_distribution<int> digit(0, 9);
  // With up to 30 digits before it, this exponent range takes values both beyond the largest float
  // and below the smallest, so overflow and rounding to 0 both occur.
  std::uniform_int_distribution<int> exponent(-60, 60);
  std::string text;
  if (random() % 3 == 0) text += random() % 2 == 0 ? '-' : '+';
  const int n = length(random);
  // Runs from -1 to n. The loop below matches only 0 to n - 1, so -1 and n give a text without a
  // point, and 0 puts the point before the first digit.
  const int point = static_cast<int>(random() % static_cast<unsigned>(n + 2)) - 1;
  if (random() % 4 == 0) text += "000";  // leading zeros
  for (int i = 0; i < n; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + digit(random));
  }
  if (random() % 2 == 0) {
    text += random() % 2 == 0 ? 'E' : 'e';
    const int e = exponent(random);
    // to_string writes a minus itself but no plus, so this makes both "E5" and "E+5" occur.
    if (e >= 0 && random() % 2 == 0) text += '+';
    text += std::to_string(e);
  }
  return text;
}

TEST(NumberTextProperty, ParsesAsNearestDoubleThenFloat) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937_64 random(1234);
  for (int i = 0; i < 300000; ++i) {
    const std::string text = random_decimal(random);
    const double nearest = std::strtod(text.c_str(), nullptr);
    // Rounded twice on purpose, to double and then to float: the parsers must match this result
    // even where rounding straight to float would differ.
    const auto expected = static_cast<float>(nearest);
    const textio::TypedNumber typed = parse_typed_number(text);
    const textio::TypedNumber field = parse_field_number(text);
    // A value such as 5E50 is finite as a double but infinite as a float, and that is what both
    // parsers must report as overflow.
    if (!std::isfinite(expected)) {
      ASSERT_EQ(typed.status, overflow) << text;
      ASSERT_EQ(field.status, overflow) << text;
      continue;
    }
    ASSERT_EQ(typed.status, ok) << text;
    ASSERT_EQ(field.status, ok) << text;
    // Bit for bit: the sign of zero aside, the same float.
    ASSERT_TRUE(typed.value == expected && std::signbit(typed.value) == std::signbit(expected))
        << text << " gives " << typed.value << ", strtod " << expected;
    // Compared as bytes because == would take 0 and -0 as equal.
    ASSERT_EQ(std::memcmp(&typed.value, &field.value, sizeof(float)), 0) << text;
  }
}

// Texts near the halfway points between floats, where a double rounding goes one way or the
// other: the decimal expansion of a double half-way between two adjacent floats, nudged.
TEST(NumberTextProperty, HalfwayPointsBetweenFloats) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 50000; ++i) {
    // The mask clears the sign and the lowest exponent bit. The exponent field is then at most
    // 0xFE, so low is never negative, infinite or NaN.
    std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7F7FFFFFu;
    float low;
    std::memcpy(&low, &bits, sizeof low);
    const float high = std::nextafter(low, INFINITY);
    // Exact in double: a point half-way between two floats needs one bit more than a float's 24,
    // and a double has 53.
    const double middle = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    // Digits after the point. With 17 or 25, strtod gives back the middle itself and the cast
    // breaks the tie to even; with 9 or 12 the text may fall on either side of it.
    for (const int digits : {9, 12, 17, 25}) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*e", digits, middle);
      const auto expected = static_cast<float>(std::strtod(text, nullptr));
      const textio::TypedNumber typed = parse_typed_number(text);
      ASSERT_EQ(typed.status, ok) << text;
      ASSERT_EQ(typed.value, expected) << text;
    }
  }
}

}  // namespace
