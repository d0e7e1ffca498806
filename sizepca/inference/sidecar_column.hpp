// One column of a specimens sidecar (the joined group, the label, or a group column), by name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sizepca::inference {

// The cells of column `column` for rows 1 to `rows`, in row order. The file's header must begin
// with "row" and name the column; every row number from 1 to `rows` must be listed once. Any
// other file is a DataError that names the file (and the line).
std::vector<std::string> read_specimen_column(const std::filesystem::path& file, std::size_t rows,
                                              std::string_view column);

}  // namespace sizepca::inference
