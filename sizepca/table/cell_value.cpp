// What a table cell holds when it should be a measurement: a number, a missing value, or text.
#include "sizepca/table/cell_value.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sizepca {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `lower` must already be in lower case, since only `text` is folded; the folding covers A to Z
// alone and does not depend on the locale.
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

// The decimal number grammar: [sign] (digits [point [digits]] | point digits) [e [sign] digits].
bool is_decimal_number(std::string_view text, char point) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." or a
  // lone sign fails.
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == point) {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are text.
    if (exponent_digits == 0) return false;
  }
  // Anything left over, as in "1.5 mm" or a second point, makes the cell text.
  return i == text.size();
}

// The nearest double; beyond the double range, strtod's infinity or (for tiny values) zero.
double nearest_double(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc()) return value;
  // std::from_chars leaves `value` unchanged when the result is out of range, so strtod decides;
  // it needs the terminating null that a string_view may lack.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

CellValue read_cell(std::string_view cell, bool decimal_comma) {
  const std::string_view text = trim(cell);
  if (is_missing(text)) return {CellKind::missing, 0};
  if (!is_decimal_number(text, decimal_comma ? ',' : '.')) return {CellKind::text, 0};
  double value;
  if (decimal_comma) {
    // The grammar has let through at most one comma and no ".", so the swap yields the form
    // std::from_chars reads: "3,14" becomes "3.14".
    std::string dotted(text);
    for (char& c : dotted) {
      if (c == ',') c = '.';
    }
    value = nearest_double(dotted);
  } else {
    value = nearest_double(text);
  }
  // The range is judged after narrowing: 1e39 fits a double but becomes an infinite float, hence
  // out_of_range, while 1e-50 becomes zero and stays a number.
  const auto stored = static_cast<float>(value);
  if (!std::isfinite(stored)) return {CellKind::out_of_range, 0};
  return {CellKind::number, stored};
}

}  // namespace sizepca
