// What a table cell holds when it should be a measurement: a number, a missing value, or text.
#pragma once

#include <string_view>

namespace sizepca {

enum class CellKind {
  number,        // a decimal number within the float range
  missing,       // empty, NA, NaN, ".", "?"
  text,          // anything else
  out_of_range,  // a number beyond the float range
};

struct CellValue {
  CellKind kind = CellKind::text;
  float value = 0;
};

// Reads a cell strictly: blanks around it are allowed, then an optional sign, digits with at
// most one decimal point, and an optional exponent ("e" or "E"), nothing else. The number is
// taken to the nearest double and then to the nearest float, as the programs read numbers, so
// the float is the one the cell's text denotes for them. With `decimal_comma` a comma is the
// decimal point. NA and NaN are missing in any case of letters.
CellValue read_cell(std::string_view cell, bool decimal_comma);

// The number at `at`, read in place for a cell that may end right after it: its end, with its
// float in `value`, when the text from `at` starts with a number that read_cell reads the
// same way by its quick rule (at most 19 digits below 2^53, a power of ten within 22, within
// the float range); null otherwise, the cell then being read_cell's. `point` is the decimal
// point, '.' or ',' (a character that cannot occur, when none can). When the end lies at the
// cell's end, read_cell of the cell gives a number of the same value.
const char* read_plain_number(const char* at, const char* end, char point, float& value);

}  // namespace sizepca
