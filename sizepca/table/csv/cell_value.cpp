// What a table cell holds when it should be a measurement: a number, a missing value, or text.
#include "sizepca/table/csv/cell_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/powers_of_ten.hpp"

namespace sizepca {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool is_missing(std::string_view text) {
  return text.empty() || text == "." || text == "?" || equals_ignoring_case(text, "na") ||
         equals_ignoring_case(text, "nan");
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number of at most 19 digits whose power of ten a double holds exactly: the digits as
// a whole number below 2^53, multiplied or divided by that power, is one correctly rounded
// operation, so it is the nearest double. Nearly every measurement a table holds is one.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int power = 0;  // of ten, applied to `digits`
  bool negative = false;
  int count = 0;  // digits taken, leading zeros left out
};

enum class Quick { read, no_number, too_long };

// Reads [sign] digits [point digits] [e [sign] digits] from `at` on, up to the first character
// that cannot continue it, where `at` is left: `read` when that much is a number (its value not
// yet looked at), else whether it cannot be one or needs the full reading.
Quick scan_decimal(const char*& from, const char* end, char point, ShortDecimal& number) {
  // Kept in locals, so that the loop keeps them in registers.
  const char* at = from;
  std::uint64_t digits = 0;
  int power = 0;
  int count = 0;
  bool any_digit = false;
  if (at < end && *at == '-') {
    number.negative = true;
    ++at;
  }
  // Nearly every number has at most 19 digits: they are taken whole, a leading zero adding
  // nothing to the digits and a fraction's digit taking one off the power, as below.
  const char* digits_start = at;
  for (; at < end && static_cast<unsigned char>(*at - '0') < 10; ++at) {
    digits = digits * 10 + static_cast<unsigned>(*at - '0');
  }
  std::ptrdiff_t whole_digits = at - digits_start;
  if (at < end && *at == point) {
    const char* fraction = ++at;
    for (; at < end && static_cast<unsigned char>(*at - '0') < 10; ++at) {
      digits = digits * 10 + static_cast<unsigned>(*at - '0');
    }
    power = -static_cast<int>(at - fraction);
    whole_digits += at - fraction;
  }
  if (whole_digits <= 19) {
    any_digit = whole_digits > 0;
    count = static_cast<int>(whole_digits);
  } else {
    at = digits_start;
    digits = 0;
    power = 0;
    count = 0;
  }
  const auto take_digits = [&](bool fraction) {
    for (; at < end && is_digit(*at); ++at) {
      any_digit = true;
      if (count == 0 && *at == '0') {
        if (fraction) --power;
        continue;
      }
      // Beyond 19 digits the full reading takes over, whatever the power.
      if (++count <= 19) digits = digits * 10 + static_cast<unsigned>(*at - '0');
      if (fraction) --power;
    }
  };
  if (whole_digits > 19) {
    take_digits(false);
    if (at < end && *at == point) {
      ++at;
      take_digits(true);
    }
  }
  number.digits = digits;
  number.count = count;
  from = at;
  if (!any_digit) return Quick::no_number;
  if (at < end && (*at == 'e' || *at == 'E')) {
    ++at;
    bool negative_power = false;
    if (at < end && (*at == '-' || *at == '+')) negative_power = *at++ == '-';
    const char* first = at;
    int exponent = 0;
    for (; at < end && is_digit(*at); ++at) {
      if (at - first < 6) exponent = exponent * 10 + (*at - '0');
    }
    from = at;
    if (at == first) return Quick::no_number;
    if (at - first >= 6) return Quick::too_long;
    power += negative_power ? -exponent : exponent;
  }
  number.power = power;
  return Quick::read;
}

// The nearest double to a scanned number whose digits, below 2^53, and power of ten make it
// one correctly rounded operation; too_long for any other.
Quick short_value(const ShortDecimal& number, double& value) {
  if (number.count > 19 || number.digits >= (std::uint64_t{1} << 53)) return Quick::too_long;
  const auto whole = static_cast<double>(number.digits);
  if (number.digits == 0) {
    value = 0;
  } else if (number.power >= 0 && number.power <= 22) {
    value = whole * textio::kExactPowersOfTen[static_cast<std::size_t>(number.power)];
  } else if (number.power < 0 && number.power >= -22) {
    value = whole / textio::kExactPowersOfTen[static_cast<std::size_t>(-number.power)];
  } else {
    return Quick::too_long;
  }
  if (number.negative) value = -value;
  return Quick::read;
}

// The nearest double into `value`, when `text` is a number as decimal_number reads it and short
// enough; else whether it cannot be a number at all or needs the full reading.
Quick short_decimal(std::string_view text, double& value) {
  ShortDecimal number;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  const Quick scanned = scan_decimal(at, end, '.', number);
  if (scanned != Quick::read) return scanned;
  if (at != end) return Quick::no_number;
  return short_value(number, value);
}

// The nearest double to a decimal number as a whole text, into `value`: [sign] (digits [point
// [digits]] | point digits) [e [sign] digits]; false for any other text. std::from_chars reads
// that grammar except for a leading "+", and "inf", "nan" and hexadecimal forms, which the
// first character after the sign rules out; it must take the whole text.
bool decimal_number(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (first >= text.size() || !(is_digit(text[first]) || text[first] == '.')) return false;
  const Quick quick = short_decimal(text, value);
  if (quick != Quick::too_long) return quick == Quick::read;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (result.ptr != end) return false;
  if (result.ec == std::errc()) return true;
  if (result.ec != std::errc::result_out_of_range) return false;
  // Beyond the double range: infinity, or zero for a tiny value, as strtod gives them.
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
  return true;
}

}  // namespace

const char* read_plain_number(const char* at, const char* end, char point, float& value) {
  ShortDecimal number;
  double read = 0;
  if (scan_decimal(at, end, point, number) != Quick::read) return nullptr;
  if (short_value(number, read) != Quick::read) return nullptr;
  value = static_cast<float>(read);
  return std::isfinite(value) ? at : nullptr;
}

CellValue read_cell(std::string_view cell, bool decimal_comma) {
  const std::string_view text = trim(cell);
  double value = 0;
  bool number = false;
  if (decimal_comma && text.find('.') == std::string_view::npos) {
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    if (std::count(dotted.begin(), dotted.end(), '.') <= 1) number = decimal_number(dotted, value);
  } else if (!decimal_comma) {
    number = decimal_number(text, value);
  }
  if (!number) return {is_missing(text) ? CellKind::missing : CellKind::text, 0};
  const auto stored = static_cast<float>(value);
  if (!std::isfinite(stored)) return {CellKind::out_of_range, 0};
  return {CellKind::number, stored};
}

}  // namespace sizepca
