// Writing CSV: cells quoted as RFC 4180 asks where needed, numbers as the shortest text that
// reads back to the same float.
#pragma once

#include <string>
#include <string_view>

namespace sizepca {

// Appends `cell`, in double quotes (inner quotes doubled) when it holds a comma, a quote, a line
// break or a blank at either end; as it is otherwise.
void append_csv_cell(std::string& out, std::string_view cell);

// Appends the shortest decimal text that reads back as exactly `value`, both by the reading rule
// (nearest double, then nearest float) and by any reader that takes the nearest float.
void append_float(std::string& out, float value);

// The longest text append_float writes.
inline constexpr std::size_t kMaxFloatText = 32;

// Writes that text at `at`, which must have room for kMaxFloatText characters; returns its end.
char* write_float(char* at, float value);

}  // namespace sizepca
