// Reading a matrix text file of the programs (scores, size-free data, correlations) with the
// programs' own reading rule.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace sizepca {

// The first `rows` x `columns` numbers of `file`, row by row, as the programs read them. A file
// with fewer is a DataError naming both counts; a field beyond the float range names its place.
// `what` says what the file holds, for example "scores".
std::vector<float> read_value_file(const std::filesystem::path& file, std::size_t rows,
                                   std::size_t columns, std::string_view what);

}  // namespace sizepca
