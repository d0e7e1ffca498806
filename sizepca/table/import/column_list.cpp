// Choosing columns of a table by name, by 1-based number, or by a range of numbers.
#include "sizepca/table/import/column_list.hpp"

#include <charconv>

#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"

namespace sizepca {

namespace {

// Turns a comma-separated list such as "mass,3,5-7" into 0-based column indices, in the order
// given and with repeats kept. Each item is tried as a header name first, then as a range, then as
// a single number, so a column named "3" or "a-b" is found by its name. An item that fits none of
// these throws through fail(), so the caller gets the complete list or nothing.
bool read_count(std::string_view text, std::size_t& number) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first non-digit, so the pointer test refuses "3x"; a number too large
  // for size_t sets ec.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

std::size_t column_number(std::string_view text, std::size_t count, std::string_view option,
                          std::string_view item) {
  std::size_t number = 0;
  if (!read_count(text, number)) {
    fail(concat(
        {option, ": \"", item, "\" is neither a column name of the header nor a column number"}));
  }
  // Zero is refused here, before the subtraction below could wrap around.
  if (number < 1 || number > count) {
    fail(concat({option, ": column ", text, " does not exist: the table has ",
                 std::to_string(count), " columns"}));
  }
  return number - 1;
}

// The one column named `name`; a name used twice in the header is ambiguous.
bool find_name(std::string_view name, const std::vector<std::string>& names,
               std::string_view option, std::size_t& column) {
  bool found = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != name) continue;
    if (found) {
      fail(concat({option, ": the header names two columns \"", name, "\" (",
                   std::to_string(column + 1), " and ", std::to_string(i + 1),
                   "); give the column by number"}));
    }
    found = true;
    column = i;
  }
  return found;
}

}  // namespace

std::vector<std::size_t> resolve_columns(std::string_view list,
                                         const std::vector<std::string>& names, std::size_t count,
                                         std::string_view option) {
  std::vector<std::size_t> columns;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    // Also catches an empty list and a trailing comma, which leaves an empty rest for the next
    // round.
    if (item.empty()) fail(concat({option, ": an empty item in the list of columns"}));
    std::size_t column = 0;
    // Searching from the second character keeps "-3" from being a range with an empty start.
    const std::size_t dash = item.find('-', 1);
    if (find_name(item, names, option, column)) {
      columns.push_back(column);
    } else if (dash != std::string_view::npos) {
      const std::size_t first = column_number(item.substr(0, dash), count, option, item);
      const std::size_t last = column_number(item.substr(dash + 1), count, option, item);
      if (last < first) fail(concat({option, ": the range ", item, " runs backwards"}));
      // Both ends are included: "2-4" adds 1, 2 and 3.
      for (std::size_t c = first; c <= last; ++c) columns.push_back(c);
    } else {
      columns.push_back(column_number(item, count, option, item));
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return columns;
}

}  // namespace sizepca
