// The free number format and the numeric templates, from the exact binary value of a float.
#include "textio/number_format.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "textio/powers_of_ten.hpp"

namespace textio {

namespace {

constexpr std::array<std::uint64_t, 20> kPow10Int = {1ull,
                                                     10ull,
                                                     100ull,
                                                     1000ull,
                                                     10000ull,
                                                     100000ull,
                                                     1000000ull,
                                                     10000000ull,
                                                     100000000ull,
                                                     1000000000ull,
                                                     10000000000ull,
                                                     100000000000ull,
                                                     1000000000000ull,
                                                     10000000000000ull,
                                                     100000000000000ull,
                                                     1000000000000000ull,
                                                     10000000000000000ull,
                                                     100000000000000000ull,
                                                     1000000000000000000ull,
                                                     10000000000000000000ull};

// value × 10^k, approximately (a few roundings at most).
double scale_by_pow10(double value, int k) {
  while (k > 22) {
    value *= 1e22;
    k -= 22;
  }
  while (k < -22) {
    value /= 1e22;
    k += 22;
  }
  return k >= 0 ? value * kExactPowersOfTen[k] : value / kExactPowersOfTen[-k];
}

// A positive value rounded to `digits` significant digits: mantissa × 10^exponent, with the
// mantissa holding exactly `digits` digits.
struct Decimal {
  std::uint64_t mantissa;
  int exponent;
};

// The exact decimal expansion decides: used where the fast estimate lies too close to a half.
Decimal round_significant_exactly(double value, int digits) {
  char text[160];
  std::snprintf(text, sizeof text, "%.120e", value);  // exact: a float has fewer digits
  std::uint64_t mantissa = 0;
  const char* p = text;
  int taken = 0;
  for (; taken < digits; ++p) {
    if (*p == '.') continue;
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    ++taken;
  }
  if (*p == '.') ++p;
  const bool round_up = *p >= '5';
  while (*p != 'e') ++p;
  int exponent = std::atoi(p + 1) - (digits - 1);
  if (round_up && ++mantissa == kPow10Int[digits]) {
    mantissa = kPow10Int[digits - 1];
    ++exponent;
  }
  return {mantissa, exponent};
}

// 10^k for k = kLeastPowerOfTen .. kLeastPowerOfTen + 85 as the nearest doubles: every float
// lies between two of them.
constexpr int kLeastPowerOfTen = -46;
const std::array<double, 86>& nearest_powers_of_ten() {
  static const std::array<double, 86> powers = [] {
    std::array<double, 86> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "1e%d", kLeastPowerOfTen + static_cast<int>(i));
      table[i] = std::strtod(text, nullptr);  // correctly rounded
    }
    return table;
  }();
  return powers;
}

// floor(log10(value)) for a positive float value (as a double), from its binary exponent: the
// value lies in [2^(e - 1), 2^e), whose decimal logarithms are less than one apart, so the
// floor is that of (e - 1) log10(2) or one more. (x * 78913) >> 18 is floor(x log10(2)) for
// |x| below 1650.
int decimal_exponent(double value) {
  // The biased exponent of a normal double, as every float is one: value = 1.f x 2^(e - 1).
  const int binary_exponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7ff) - 1022;
  int k = ((binary_exponent - 1) * 78913) >> 18;
  if (value >= nearest_powers_of_ten()[static_cast<std::size_t>(k + 1 - kLeastPowerOfTen)]) ++k;
  return k;
}

Decimal round_significant(double value, int digits) {
  int exponent = decimal_exponent(value) - (digits - 1);
  double scaled = scale_by_pow10(value, -exponent);
  if (scaled < kExactPowersOfTen[digits - 1]) {
    --exponent;
    scaled = scale_by_pow10(value, -exponent);
  } else if (scaled >= kExactPowersOfTen[digits]) {
    ++exponent;
    scaled = scale_by_pow10(value, -exponent);
  }
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // The estimate carries a relative error of a few 1e-16; only a fraction that close to one
  // half needs the exact digits.
  if (std::fabs(fraction - 0.5) < std::max(1e-6, scaled * 1e-14)) {
    return round_significant_exactly(value, digits);
  }
  auto mantissa = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (mantissa >= kPow10Int[digits]) {
    mantissa /= 10;
    ++exponent;
  }
  return {mantissa, exponent};
}

void append_digits(std::string& out, std::uint64_t number) {
  char text[24];
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (n > 0) out += text[--n];
}

// At least two exponent digits, with the sign: "E+07", "E-08".
void append_exponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  append_digits(out, static_cast<std::uint64_t>(magnitude));
}

int digit_count(std::uint64_t number) {
  int n = 1;
  while (number >= 10) {
    number /= 10;
    ++n;
  }
  return n;
}

}  // namespace

char* write_free_format(char* at, float value) {
  if (value == 0) {
    *at++ = ' ';
    *at++ = '0';
    *at++ = ' ';
    return at;
  }
  *at++ = value < 0 ? '-' : ' ';
  Decimal d = round_significant(std::fabs(static_cast<double>(value)), 7);
  while (d.mantissa % 10 == 0) {
    d.mantissa /= 10;
    ++d.exponent;
  }
  char digits[8];
  const int n = digit_count(d.mantissa);
  for (int i = n - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + d.mantissa % 10);
    d.mantissa /= 10;
  }
  const int e = d.exponent;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (e >= 0) {
      at = std::copy_n(digits, n, at);
      at = std::fill_n(at, e, '0');
    } else if (n + e > 0) {
      at = std::copy_n(digits, n + e, at);
      *at++ = '.';
      at = std::copy_n(digits + n + e, -e, at);
    } else {
      *at++ = '.';
      at = std::fill_n(at, -(n + e), '0');
      at = std::copy_n(digits, n, at);
    }
  } else {
    *at++ = digits[0];
    if (n > 1) {
      *at++ = '.';
      at = std::copy_n(digits + 1, n - 1, at);
    }
    const int power = e + n - 1;
    *at++ = 'E';
    *at++ = power < 0 ? '-' : '+';
    const int magnitude = power < 0 ? -power : power;
    *at++ = static_cast<char>('0' + magnitude / 10);
    *at++ = static_cast<char>('0' + magnitude % 10);
  }
  *at++ = ' ';
  return at;
}

void append_free_format(std::string& out, float value) {
  char text[kLongestFreeFormat];
  const char* end = write_free_format(text, value);
  out.append(std::string_view(text, end));
}

std::string free_format(float value) {
  std::string out;
  append_free_format(out, value);
  return out;
}

void append_template(std::string& out, float value, NumericTemplate pattern) {
  const int p = pattern.before;
  const int q = pattern.after;
  const bool negative = value < 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  // |value| × 10^q is exact in a double: 24 mantissa bits times at most 5^q.
  const double scaled = magnitude * kExactPowersOfTen[q];
  int integer_digits = 0;
  std::uint64_t integer_part = 0;
  std::uint64_t fraction_part = 0;
  const bool fits_integer = scaled < 1e18;
  if (fits_integer) {
    const double whole = std::floor(scaled);
    std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
    integer_part = rounded / kPow10Int[q];
    fraction_part = rounded % kPow10Int[q];
    integer_digits = integer_part == 0 ? 0 : digit_count(integer_part);
  }
  const int room = fits_integer ? integer_digits + (negative ? 1 : 0) : p + 5;

  auto append_fraction = [&] {
    out += '.';
    char text[24];
    for (int i = q - 1; i >= 0; --i) {
      text[i] = static_cast<char>('0' + fraction_part % 10);
      fraction_part /= 10;
    }
    out.append(text, static_cast<std::size_t>(q));
  };

  if (room <= p) {
    int padding = p - room;
    const bool leading_zero = integer_digits == 0 && padding >= 1;
    if (leading_zero) --padding;
    out.append(static_cast<std::size_t>(padding), ' ');
    if (negative) out += '-';
    if (leading_zero) out += '0';
    if (integer_digits > 0) append_digits(out, integer_part);
    append_fraction();
  } else if (room - p <= 4) {
    out += '%';
    if (negative) out += '-';
    append_digits(out, integer_part);
    append_fraction();
  } else {
    // Exponent form: p - 1 leading digits before the point, q after it.
    const int digits = p - 1 + q;
    const Decimal d = round_significant(magnitude, digits);
    out += '%';
    out += negative ? '-' : ' ';
    std::string mantissa;
    append_digits(mantissa, d.mantissa);
    out.append(mantissa, 0, static_cast<std::size_t>(p - 1));
    out += '.';
    out.append(mantissa, static_cast<std::size_t>(p - 1), std::string::npos);
    append_exponent(out, d.exponent + q);
  }
}

std::string template_format(float value, NumericTemplate pattern) {
  std::string out;
  append_template(out, value, pattern);
  return out;
}

}  // namespace textio
