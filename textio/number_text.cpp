// Numbers and text answers read from their text: the scanner and the conversion to the nearest
// float, for any length of digits and exponent.
#include "textio/number_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/powers_of_ten.hpp"

namespace textio {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the run of decimal digits that starts at `at`.
std::size_t digits_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// A decimal number as it stands in a text: sign, integer digits, fraction digits, exponent.
struct DecimalText {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  long long exponent = 0;  // held far beyond any float's range, however many digits it has
};

// The result of scanning the longest number at the start of a text.
struct Scan {
  std::size_t length = 0;  // characters that form the number; 0 when there is none
  TypedNumber number;
};

TypedNumber from_double(double value) {
  const auto stored = static_cast<float>(value);
  if (!std::isfinite(stored)) return {NumberStatus::overflow, 0};
  return {NumberStatus::ok, stored};
}

// An exponent after its letter: an optional sign and digits, none of them needed. Returns the
// end of the exponent.
std::size_t scan_exponent(std::string_view text, std::size_t at, long long& exponent) {
  constexpr long long kBeyondAnyFloat = 1'000'000'000'000'000LL;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t end = digits_end(text, at);
  exponent = 0;
  for (std::size_t i = at; i < end && exponent < kBeyondAnyFloat; ++i) {
    exponent = exponent * 10 + (text[i] - '0');
  }
  if (negative) exponent = -exponent;
  return end;
}

bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The significant digits of a decimal number, leading and trailing zeros dropped, with the
// power of ten of their first digit's place plus one: the value is 0.DIGITS × 10^point.
struct Significand {
  std::string digits;
  long long point = 0;
};

Significand significand_of(const DecimalText& decimal) {
  Significand result;
  long long place = static_cast<long long>(decimal.integer_digits.size());
  bool started = false;
  const auto take = [&](std::string_view digits) {
    for (char c : digits) {
      if (!started && c == '0') {
        --place;
        continue;
      }
      started = true;
      result.digits += c;
    }
  };
  take(decimal.integer_digits);
  take(decimal.fraction_digits);
  while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
  result.point = place + decimal.exponent;
  return result;
}

// The nearest double. Up to 19 digits and a power of ten a double holds exactly take one
// rounding, which gives it directly; anything else goes through strtod on a canonical text
// short in its exponent, so that its length never matters.
double nearest_double(const DecimalText& decimal) {
  const Significand significand = significand_of(decimal);
  double magnitude = 0;
  if (!significand.digits.empty()) {
    const long long count = static_cast<long long>(significand.digits.size());
    const long long power = significand.point - count;
    std::uint64_t mantissa = 0;
    if (count <= 19) {
      for (char c : significand.digits) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    }
    if (count <= 19 && mantissa < (1ULL << 53) && power >= -22 && power <= 22) {
      const double whole = static_cast<double>(mantissa);
      magnitude = power >= 0 ? whole * kExactPowersOfTen[power] : whole / kExactPowersOfTen[-power];
    } else if (significand.point > 400) {
      magnitude = HUGE_VAL;  // beyond every double: overflow
    } else if (significand.point >= -400) {
      const std::string canonical =
          "0." + significand.digits + "e" + std::to_string(significand.point);
      magnitude = std::strtod(canonical.c_str(), nullptr);
    }  // below every double: 0
  }
  return decimal.negative ? -magnitude : magnitude;
}

// The digits of an "&H" or "&O" integer as hexadecimal digits of the same value, for strtod.
std::string as_hexadecimal(std::string_view digits, int radix) {
  if (radix == 16) return std::string(digits);
  // Octal: three bits a digit, regrouped by four from the right.
  std::string bits;
  for (char c : digits) {
    const int digit = c - '0';
    for (int bit = 2; bit >= 0; --bit) bits += static_cast<char>('0' + ((digit >> bit) & 1));
  }
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 +
                       (bits[i + 3] - '0');
    hex += "0123456789abcdef"[nibble];
  }
  return hex;
}

bool is_radix_digit(char c, int radix) {
  if (radix == 8) return c >= '0' && c <= '7';
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "&H1F", "&O17" (after an optional sign), to the nearest double through strtod's exact
// hexadecimal conversion.
Scan scan_radix_integer(std::string_view text, std::size_t at, bool negative) {
  Scan scan;
  if (at + 1 >= text.size() || text[at] != '&') return scan;
  const char kind = text[at + 1];
  const int radix = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
  if (radix == 0) return scan;
  std::size_t end = at + 2;
  while (end < text.size() && is_radix_digit(text[end], radix)) ++end;
  if (end == at + 2) return scan;
  scan.length = end;
  const std::string hex = "0x" + as_hexadecimal(text.substr(at + 2, end - at - 2), radix);
  const double value = std::strtod(hex.c_str(), nullptr);
  scan.number = from_double(negative ? -value : value);
  return scan;
}

// The longest number at the start of `text`: sign, digits, point, digits, exponent, or an
// "&H" or "&O" integer.
Scan scan_number(std::string_view text) {
  DecimalText decimal;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) decimal.negative = text[i++] == '-';
  if (i < text.size() && text[i] == '&') return scan_radix_integer(text, i, decimal.negative);

  std::size_t end = digits_end(text, i);
  decimal.integer_digits = text.substr(i, end - i);
  i = end;
  if (i < text.size() && text[i] == '.') {
    end = digits_end(text, i + 1);
    decimal.fraction_digits = text.substr(i + 1, end - i - 1);
    i = end;
  }
  if (decimal.integer_digits.empty() && decimal.fraction_digits.empty()) return {};
  if (i < text.size() && is_exponent_letter(text[i]))
    i = scan_exponent(text, i + 1, decimal.exponent);
  return {i, from_double(nearest_double(decimal))};
}

// Blanks before the end of a text answer: spaces only, so that a tab there stays part of it.
bool is_trailing_blank(char c) {
  return c == ' ';
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

TypedNumber parse_typed_number(std::string_view answer) {
  std::string packed;
  packed.reserve(answer.size());
  for (char c : answer) {
    if (c != ' ' && c != '\t' && c != '\n') packed += c;
  }
  if (packed.empty()) return {NumberStatus::ok, 0};
  Scan scan = scan_number(packed);
  if (scan.length == 0) return {};
  if (scan.length < packed.size() && (packed[scan.length] == '!' || packed[scan.length] == '#')) {
    ++scan.length;
  }
  if (scan.length != packed.size()) return {};
  return scan.number;
}

std::optional<std::string> parse_text_answer(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && is_blank(answer[i])) ++i;
  std::string text;
  std::size_t rest;
  if (i < answer.size() && answer[i] == '"') {
    const std::size_t close = answer.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(answer.substr(i + 1));
    text = answer.substr(i + 1, close - i - 1);
    rest = close + 1;
  } else {
    const std::size_t comma = answer.find(',', i);
    std::size_t end = comma == std::string_view::npos ? answer.size() : comma;
    rest = end;
    while (end > i && is_trailing_blank(answer[end - 1])) --end;
    text = answer.substr(i, end - i);
  }
  for (; rest < answer.size(); ++rest) {
    if (!is_blank(answer[rest])) return std::nullopt;
  }
  return text;
}

TypedNumber parse_field_number(std::string_view field) {
  const Scan scan = scan_number(field);
  if (scan.length == 0) return {NumberStatus::ok, 0};
  return scan.number;
}

}  // namespace textio
