// Writing a matrix text file that the programs read: one row a line, blanks between values,
// CR LF line ends, each value the shortest text that reads back to the same float.
#pragma once

#include <cstddef>
#include <string>

namespace sizepca {

class AtomicFile;

void append_data_row(std::string& out, const float* values, std::size_t count);

// Writes `rows` rows of `columns` values (row by row in `values`) to `file`, formatting blocks
// of rows on all cores; the text is the same as row after row with append_data_row.
void write_data_rows(AtomicFile& file, const float* values, std::size_t rows, std::size_t columns);

}  // namespace sizepca
