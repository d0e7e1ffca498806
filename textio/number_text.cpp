#include "textio/number_text.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace textio {

namespace {

constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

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

// "&H1F", "&O17" (after an optional sign).
Scan scan_radix_integer(std::string_view text, std::size_t at, bool negative) {
  Scan scan;
  if (at + 1 >= text.size() || text[at] != '&') return scan;
  const char kind = text[at + 1];
  const int radix = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
  if (radix == 0) return scan;
  std::size_t i = at + 2;
  double value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (is_digit(c)) digit = c - '0';
    if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (radix == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  if (i == at + 2) return scan;
  scan.length = i;
  scan.number = from_double(negative ? -value : value);
  return scan;
}

// The longest decimal number at the start of `text`: sign, digits, point, digits, exponent.
Scan scan_number(std::string_view text) {
  Scan scan;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '&') return scan_radix_integer(text, i, negative);

  std::uint64_t mantissa = 0;
  int significant = 0;  // digits gathered into the mantissa
  int dropped = 0;      // integer digits beyond the mantissa's reach
  int fraction_digits = 0;
  bool any_digit = false;
  bool exact = true;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    any_digit = true;
    if (significant < 19) {
      if (mantissa != 0 || text[i] != '0') ++significant;
      mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    } else {
      ++dropped;
      exact = false;
    }
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      any_digit = true;
      if (significant < 19) {
        if (mantissa != 0 || text[i] != '0') ++significant;
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
        ++fraction_digits;
      } else if (text[i] != '0') {
        exact = false;
      }
    }
  }
  if (!any_digit) return scan;
  const std::size_t mantissa_end = i;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    for (; j < text.size() && is_digit(text[j]); ++j) {
      if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
    }
    if (exponent_negative) exponent = -exponent;
    i = j;
  }
  scan.length = i;

  // Nearest double, then nearest float. Exact operands and one rounding give the nearest double
  // directly; anything else goes through strtod.
  const long power = exponent + dropped - fraction_digits;
  if (exact && mantissa < (1ull << 53) && power >= -22 && power <= 22) {
    double value = static_cast<double>(mantissa);
    value = power >= 0 ? value * kPow10[power] : value / kPow10[-power];
    scan.number = from_double(negative ? -value : value);
    return scan;
  }
  std::string clean(text.substr(0, mantissa_end));
  clean += 'e';
  clean += std::to_string(exponent);
  scan.number = from_double(std::strtod(clean.c_str(), nullptr));
  return scan;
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
    while (end > i && is_blank(answer[end - 1])) --end;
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
