// Writing CSV: cells quoted as RFC 4180 asks where needed, numbers as the shortest text that
// reads back to the same float.
#pragma once

#include <string>
#include <string_view>

namespace sizepca {

// Appends `cell`, in double quotes (inner quotes doubled) when it holds a comma, a quote, a line
// break or a blank at either end; as it is otherwise.
void append_csv_cell(std::string& out, std::string_view cell);

// Appends the shortest decimal text that reads back, by the reading rule and by any CSV reader,
// as exactly `value`.
void append_float(std::string& out, float value);

}  // namespace sizepca
