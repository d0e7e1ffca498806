// The free number format and the numeric templates, against the exact decimal digits.
#include "textio/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using textio::free_format;
using textio::NumericTemplate;
using textio::template_format;

struct FreeCase {
  float value;
  const char* text;
};

TEST(FreeFormat, WritesSignDigitsAndTrailingBlank) {
  const FreeCase cases[] = {
      {1.0f, " 1 "},
      {-2.5f, "-2.5 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {100.0f, " 100 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {0.0001f, " .0001 "},
      {0.0000001f, " .0000001 "},
      {0.00000012f, " 1.2E-07 "},
      {0.01234567f, " 1.234567E-02 "},
      {0.00000001f, " 1E-08 "},
      {0.0123f, " .0123 "},
      {9999999.6f, " 1E+07 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {3.0f, " 3 "},
      {-1234567.0f, "-1234567 "},
      {1.5e-30f, " 1.5E-30 "},
      {-3.4028235e38f, "-3.402823E+38 "},
      {1e-45f, " 1.401298E-45 "},  // the smallest subnormal float
      {123.456f, " 123.456 "},
      {0.1f, " .1 "},
      {99999.99f, " 99999.99 "},
      {1234567.5f, " 1234568 "},  // exactly half: away from zero
      {-1234567.5f, "-1234568 "},
  };
  for (const auto& c : cases) EXPECT_EQ(free_format(c.value), c.text) << "value " << c.value;
}

TEST(FreeFormat, AppendsToWhatIsThere) {
  std::string out = "ROW ";
  textio::append_free_format(out, 3.0f);
  EXPECT_EQ(out, "ROW  3 ");
}

struct TemplateCase {
  NumericTemplate pattern;
  float value;
  const char* text;
};

TEST(TemplateFormat, FillsTheField) {
  const TemplateCase cases[] = {
      {"##.####", 1.5f, " 1.5000"},
      {"##.####", 12.34567f, "12.3457"},
      {"##.####", -1.23456f, "-1.2346"},
      {"##.####", 0.0f, " 0.0000"},
      {"##.####", -0.0f, " 0.0000"},
      {"##.####", 0.5f, " 0.5000"},
      {"##.####", -0.5f, "-0.5000"},
      {"##.####", -9.5f, "-9.5000"},
      {"####.####", 45.5f, "  45.5000"},
      {"####.####", 0.2567f, "   0.2567"},
      {"####.####", -0.3f, "  -0.3000"},
      {"########.######", 1234.5678f, "    1234.567749"},
      {"########.######", 123.456f, "     123.456001"},
      {"########.######", 1.0f, "       1.000000"},
      {"########.######", 0.1f, "       0.100000"},
      {"########.######", 12345678.0f, "12345678.000000"},
      {"########.######", -1234567.0f, "-1234567.000000"},
      {"####.#####", -1.234567f, "  -1.23457"},
      {"####.#####", 1234.5f, "1234.50000"},
      {"##.######", 0.123456789f, " 0.123457"},
      {"##.######", 10.5f, "10.500000"},
      {"####.######", 3.25f, "   3.250000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(template_format(c.value, c.pattern), c.text) << "value " << c.value;
    EXPECT_EQ(template_format(c.value, c.pattern).size(),
              static_cast<std::size_t>(c.pattern.width()))
        << "value " << c.value;
  }
}

TEST(TemplateFormat, RoundsTheExactBinaryValueHalfAwayFromZero) {
  const TemplateCase cases[] = {
      {"##.####", 1.03125f, " 1.0313"},  // exactly half: away from zero
      {"##.####", -1.03125f, "-1.0313"},
      {"##.####", 0.00005f, " 0.0000"},   // the float lies just below 0.00005
      {"##.####", -0.00001f, "-0.0000"},  // rounds to zero, keeps its sign
      {"##.####", -0.00004f, "-0.0000"},
      {"##.####", 9.99995f, "10.0000"},  // the float lies just above the half
  };
  for (const auto& c : cases) EXPECT_EQ(template_format(c.value, c.pattern), c.text) << c.value;
}

TEST(TemplateFormat, OverflowForms) {
  const TemplateCase cases[] = {
      {"##.####", 123.4f, "%123.4000"},
      {"##.####", -12.5f, "%-12.5000"},
      {"##.####", 99.99996f, "%100.0000"},  // the rounding carries into a third digit
      {"########.######", 123456789.0f, "%123456792.000000"},
      {"##.####", 123456.0f, "%123456.0000"},  // four positions too many: still whole
      {"##.####", -12345.0f, "%-12345.0000"},
      {"##.####", 1234567.0f, "% 1.2346E+06"},  // five too many: exponent form
      {"##.####", -1234567.0f, "%-1.2346E+06"},
      {"##.####", -123456.0f, "%-1.2346E+05"},
      {"##.####", 9999950.0f, "% 1.0000E+07"},  // the leading digits round up
      {"####.####", 1234567936.0f, "% 123.4568E+07"},
      {"####.#####", 3.0e38f, "% 300.00000E+36"},
      {"########.######", 1.0e20f, "% 1000000.020041E+14"},
  };
  for (const auto& c : cases) EXPECT_EQ(template_format(c.value, c.pattern), c.text) << c.value;
}

TEST(TemplateFormat, AppendsWithoutSeparator) {
  std::string out;
  textio::append_template(out, 1.5f, "##.####");
  textio::append_template(out, -2.0f, "##.####");
  EXPECT_EQ(out, " 1.5000-2.0000");
}

// ---- Property: the fast paths agree with the exact decimal expansion ----

// The exact decimal digits of a float: all significant digits and the power of ten of the first.
struct ExactDigits {
  std::string digits;
  int exponent;  // value = 0.d1d2d3... × 10^(exponent + 1)
};

ExactDigits exact_digits(float value) {
  char text[200];
  std::snprintf(text, sizeof text, "%.150e", std::fabs(static_cast<double>(value)));
  ExactDigits exact;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') exact.digits += *p;
  }
  exact.exponent = std::atoi(p + 1);
  return exact;
}

// Rounds a digit string to `keep` digits, halves away from zero; returns the digits kept and
// whether the rounding carried into a new leading digit.
std::string round_digits(const std::string& digits, std::size_t keep, bool& carried) {
  std::string kept = digits.substr(0, keep);
  kept.resize(keep, '0');
  carried = false;
  if (keep < digits.size() && digits[keep] >= '5') {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      carried = true;
    }
  }
  return kept;
}

std::string exponent_text(int exponent) {
  char text[16];
  std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

// The free number format built from the exact digits with string operations only.
std::string reference_free_format(float value) {
  if (value == 0) return " 0 ";
  const ExactDigits exact = exact_digits(value);
  bool carried = false;
  std::string digits = round_digits(exact.digits, 7, carried);
  const int first = exact.exponent + (carried ? 1 : 0);  // power of ten of the first digit
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int e = first - (n - 1);
  std::string out = value < 0 ? "-" : " ";
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (e >= 0) {
      out += digits + std::string(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      out += digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
             digits.substr(static_cast<std::size_t>(n + e));
    } else {
      out += "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    out += exponent_text(first);
  }
  return out + " ";
}

// A template field built from the exact digits with string operations only.
std::string reference_template(float value, NumericTemplate pattern) {
  const int p = pattern.before;
  const int q = pattern.after;
  const bool negative = value < 0;
  const ExactDigits exact = exact_digits(value);
  // The value's digits as integer part and q decimals, rounded half away from zero.
  std::string integer;
  std::string decimals;
  if (value == 0) {
    decimals.assign(static_cast<std::size_t>(q), '0');
  } else {
    const int point = exact.exponent + 1;  // digits before the point (may be <= 0)
    std::string all = exact.digits;
    if (point <= 0) all.insert(0, static_cast<std::size_t>(-point), '0');
    const std::size_t integer_length = point > 0 ? static_cast<std::size_t>(point) : 0;
    if (all.size() < integer_length + static_cast<std::size_t>(q) + 1) {
      all.resize(integer_length + static_cast<std::size_t>(q) + 1, '0');
    }
    bool carried = false;
    std::string kept = round_digits(all, integer_length + static_cast<std::size_t>(q), carried);
    if (carried) kept.insert(kept.begin(), '1');
    const std::size_t whole = kept.size() - static_cast<std::size_t>(q);
    integer = kept.substr(0, whole);
    decimals = kept.substr(whole);
    const auto nonzero = integer.find_first_not_of('0');
    integer = nonzero == std::string::npos ? "" : integer.substr(nonzero);
  }
  const int room = static_cast<int>(integer.size()) + (negative ? 1 : 0);
  const std::string sign = negative ? "-" : "";
  if (room <= p) {
    int padding = p - room;
    std::string zero;
    if (integer.empty() && padding >= 1) {
      zero = "0";
      --padding;
    }
    return std::string(static_cast<std::size_t>(padding), ' ') + sign + zero + integer + "." +
           decimals;
  }
  if (room - p <= 4) return "%" + sign + integer + "." + decimals;
  bool carried = false;
  const std::string digits =
      round_digits(exact.digits, static_cast<std::size_t>(p - 1 + q), carried);
  const int first = exact.exponent + (carried ? 1 : 0);
  return "%" + std::string(negative ? "-" : " ") +
         digits.substr(0, static_cast<std::size_t>(p - 1)) + "." +
         digits.substr(static_cast<std::size_t>(p - 1)) + exponent_text(first - (p - 2));
}

// Floats of every magnitude: random bit patterns, and values near the rounding halves that the
// fast paths decide with an estimate.
class RandomFloats {
 public:
  explicit RandomFloats(std::uint64_t seed) : random_(seed) {}

  float any() {
    for (;;) {
      const auto bits = static_cast<std::uint32_t>(random_());
      float value;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return value;
    }
  }

  // A value whose digits, scaled to `digits` significant ones, lie within a few ulps of a half.
  float near_half(int digits) {
    std::uniform_int_distribution<long long> mantissa(
        0, 9 * static_cast<long long>(std::pow(10.0, digits - 1)) - 1);
    std::uniform_int_distribution<int> exponent(-40, 30);
    std::uniform_int_distribution<int> ulps(-3, 3);
    const double base =
        (static_cast<double>(mantissa(random_)) + std::pow(10.0, digits - 1) + 0.5) *
        std::pow(10.0, exponent(random_));
    float value = static_cast<float>(base);
    for (int step = ulps(random_); step != 0; step += step > 0 ? -1 : 1) {
      value = std::nextafter(value, step > 0 ? INFINITY : 0.0f);
    }
    return random_() % 2 == 0 ? value : -value;
  }

  // A value in the range where templates write whole digits.
  float moderate() {
    std::uniform_real_distribution<double> exponent(-8.0, 9.0);
    const auto value = static_cast<float>(std::pow(10.0, exponent(random_)));
    return random_() % 2 == 0 ? value : -value;
  }

 private:
  std::mt19937_64 random_;
};

TEST(FreeFormatProperty, AgreesWithExactDigits) {
  RandomFloats floats(20240611);
  for (int i = 0; i < 300000; ++i) {
    const float value = i % 3 == 0   ? floats.near_half(7)
                        : i % 3 == 1 ? floats.any()
                                     : floats.moderate();
    ASSERT_EQ(free_format(value), reference_free_format(value))
        << "value " << static_cast<double>(value);
  }
}

TEST(TemplateFormatProperty, AgreesWithExactDigits) {
  const NumericTemplate patterns[] = {"##.####",   "##.######",       "####.######",
                                      "####.####", "########.######", "####.#####"};
  RandomFloats floats(77);
  for (int i = 0; i < 300000; ++i) {
    const NumericTemplate pattern = patterns[i % 6];
    float value;
    switch (i % 4) {
      case 0:
        value = floats.any();
        break;
      case 1:
        value = floats.near_half(pattern.before - 1 + pattern.after);
        break;
      default:
        value = floats.moderate();
        break;
    }
    ASSERT_EQ(template_format(value, pattern), reference_template(value, pattern))
        << "value " << static_cast<double>(value) << " pattern " << pattern.before << "."
        << pattern.after;
  }
}

// Values exactly at a half of the last kept digit, where the estimate of the fast paths is
// closest to a wrong rounding.
TEST(FormatProperty, ExactHalvesRoundAwayFromZero) {
  std::mt19937_64 random(5);
  // j × 2^-(q+1) with j odd is a float whose q-th decimal is followed by exactly a 5.
  const NumericTemplate patterns[] = {"##.####",   "##.######",       "####.######",
                                      "####.####", "########.######", "####.#####"};
  for (const NumericTemplate pattern : patterns) {
    std::uniform_int_distribution<std::uint32_t> odd(0, (1u << 23) - 1);
    for (int i = 0; i < 20000; ++i) {
      const auto j = static_cast<double>(2 * odd(random) + 1);
      const auto value = static_cast<float>(std::ldexp(j, -(pattern.after + 1)));
      for (const float v : {value, -value}) {
        ASSERT_EQ(template_format(v, pattern), reference_template(v, pattern)) << v;
      }
    }
  }
  // j × 2^-k = (j × 5^k) × 10^-k: a float whose decimal digits are those of j × 5^k. Choosing
  // j × 5^k with one digit more than the free format keeps, ending in 5, gives exact halves.
  std::uniform_int_distribution<int> power(0, 11);
  for (int found = 0; found < 20000;) {
    const int k = power(random);
    const double five = std::pow(5.0, k);
    std::uniform_int_distribution<std::uint64_t> pick(static_cast<std::uint64_t>(1e7 / five) + 1,
                                                      static_cast<std::uint64_t>(1e8 / five));
    const std::uint64_t j = pick(random);
    if (j >= (1u << 24) || (static_cast<std::uint64_t>(static_cast<double>(j) * five) % 10) != 5) {
      continue;
    }
    ++found;
    const auto value = static_cast<float>(std::ldexp(static_cast<double>(j), -k));
    // The value is a genuine half: eight significant digits, the last a 5, nothing after.
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.20e", static_cast<double>(value));
    ASSERT_EQ(std::string(exact).substr(8, 14), "5" + std::string(13, '0')) << exact;
    ASSERT_EQ(free_format(value), reference_free_format(value)) << value;
    ASSERT_EQ(free_format(-value), reference_free_format(-value)) << value;
  }
}

}  // namespace
