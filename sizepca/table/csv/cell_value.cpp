// What a table cell holds when it should be a measurement: a number, a missing value, or text.
#include "sizepca/table/csv/cell_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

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

// The nearest double to a decimal number as a whole text: [sign] (digits [point [digits]] |
// point digits) [e [sign] digits], or nothing for any other text. std::from_chars reads that
// grammar except for a leading "+", and "inf", "nan" and hexadecimal forms, which the first
// character after the sign rules out; it must take the whole text.
std::optional<double> decimal_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (first >= text.size() || !(is_digit(text[first]) || text[first] == '.')) return std::nullopt;
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (result.ptr != end) return std::nullopt;
  if (result.ec == std::errc()) return value;
  if (result.ec != std::errc::result_out_of_range) return std::nullopt;
  // Beyond the double range: infinity, or zero for a tiny value, as strtod gives them.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

CellValue read_cell(std::string_view cell, bool decimal_comma) {
  const std::string_view text = trim(cell);
  std::optional<double> value;
  if (decimal_comma && text.find('.') == std::string_view::npos) {
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    if (std::count(dotted.begin(), dotted.end(), '.') <= 1) value = decimal_number(dotted);
  } else if (!decimal_comma) {
    value = decimal_number(text);
  }
  if (!value) return {is_missing(text) ? CellKind::missing : CellKind::text, 0};
  const auto stored = static_cast<float>(*value);
  if (!std::isfinite(stored)) return {CellKind::out_of_range, 0};
  return {CellKind::number, stored};
}

}  // namespace sizepca
